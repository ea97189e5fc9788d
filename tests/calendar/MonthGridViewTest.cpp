/*
 * Drives the calendar view through its setters, settings, clock and address book, then checks
 * stored values, the resolved click and the pixels drawn. The drawing tests first set the layout
 * and load fonts and colours, and then work out a day's cell with MonthGeometry from layoutOf()
 * and heightsOf(), so the view must not be changed between that and the draw. draw() stands for
 * the screen and draw(false) for paper, where the marks for today and for the clicked day are left
 * out. The last tests show what is kept between draws (the birthdays) and what is read again (the
 * special days file).
 */
#include "CalendarViewFixture.h"

#include "ColourString.h"
#include "LogCapture.h"
#include "text/FormatText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace MonthGeometry;

namespace {

int countPixels(const QImage& image, const QRectF& area, const std::function<bool(QColor)>& match)
{
    int count = 0;
    // Rounds outwards to whole pixels, then clips so that pixelColor is never asked outside the
    // image. An area off the image leaves an empty rectangle and a count of 0.
    const QRect r = area.toAlignedRect().intersected(image.rect());
    // bottom() and right() of a QRect are the last pixels inside it, hence <=.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (match(image.pixelColor(x, y)))
                ++count;
    return count;
}

bool isPureGreen(QColor c)
{
    // Opaque and close to full green only, so blended edge pixels do not count; the test that uses
    // it sets the selection colour to (0, 255, 0).
    return c.green() > 200 && c.red() < 60 && c.blue() < 60 && c.alpha() == 255;
}

bool isReddish(QColor c)
{
    // Looser than the green test: a partly transparent red above 150 counts too.
    return c.red() > 150 && c.green() < 90 && c.blue() < 90 && c.alpha() > 150;
}

} // namespace

TEST_F(CalendarViewTest, SettersStoreWhatTheOwnerMeans)
{
    view->SetDrawWindowTitleFormat(0);
    EXPECT_EQ(view->SetCntH(0), 1) << "0 keeps the count";
    EXPECT_EQ(view->cntH(), 1);
    // The setter returns the value it replaces. Format 0 was stored above, so the 3 found here was
    // put there by SetCntH(0).
    EXPECT_EQ(view->SetDrawWindowTitleFormat(0), 3) << "but turns titles and header on";
    view->SetCntH(4);
    view->SetCntV(3);
    EXPECT_EQ(view->cntV(), 3);
    EXPECT_EQ(view->cntH(), 4);

    // Only 0, 1 and 6 are kept as given; the others here end up as 6.
    const struct {
        int given;
        int stored;
    } firstDays[] = {{2, 6}, {-1, 6}, {1, 1}, {0, 0}, {6, 6}};
    for (const auto& c : firstDays) {
        SCOPED_TRACE(c.given);
        view->SetFirstDayOfWeek(c.given);
        EXPECT_EQ(view->firstDay(), c.stored);
    }

    view->SetImageStyle(4);
    // Each call shows what the one before it stored: 7 gives back the 4, and the 6 after it gives
    // back 1.
    EXPECT_EQ(view->SetImageStyle(7), 4);
    EXPECT_EQ(view->SetImageStyle(6), 1) << "7 was stored as 1";
    EXPECT_EQ(view->SetImageStyle(1), 6);

    EXPECT_EQ(view->SetBirthday(1), 0);
    EXPECT_EQ(view->SetBirthday(5), 1);
    EXPECT_EQ(view->SetBirthday(1), 0) << "5 was stored as 0";
}

TEST_F(CalendarViewTest, TheDayFontShrinksWithTheNumberOfMonths)
{
    // Twelve months scale the size by 0.7 (11 to 7.7) and six by 0.8 (8.8), while four keep it. 7
    // * 0.7 would be 4.9, so the last case shows the lower limit of 6.
    const struct {
        const char* traits;
        int across;
        int down;
        float fontSize;
        double stored;
    } cases[] = {
        {"Size: 11.000 Trait:0 Weight:5", 4, 3, 7.7f, 11},
        {"Size: 11.000 Trait:0 Weight:5", 3, 2, 8.8f, 11},
        {"Size: 11.000 Trait:0 Weight:5", 2, 2, 11.0f, 11},
        {"Size: 7.000 Trait:0 Weight:5", 4, 3, 6.0f, 7},
    };
    settings.setValue(u"CalDayFontName"_s, u"DejaVuSans"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.traits) + " " + std::to_string(c.across) + "x" + std::to_string(c.down));
        settings.setValue(u"CalDayFontTraits"_s, QString::fromLatin1(c.traits));
        view->SetCntH(c.across);
        view->SetCntV(c.down);
        // Comes after the traits and both counts, because the size is worked out from them here.
        view->LoadDayFont();
        ASSERT_TRUE(view->fonts().CalDayFont);
        EXPECT_FLOAT_EQ(view->fonts().fontSize, c.fontSize);
        // Follows the shrunken size, not the stored one: 7.7 * 0.75 = 5.775 for twelve months.
        EXPECT_NEAR(view->fonts().CalWeekNoFont->pointSizeF(), c.fontSize * 0.75, 1e-3);
        EXPECT_DOUBLE_EQ(view->fonts().CalDayFont->pointSizeF(), c.stored) << "the day font keeps its stored size";
    }
}

TEST_F(CalendarViewTest, ColoursStartAsMadeAndReadTheirKeysOrDefaults)
{
    EXPECT_EQ(view->colours().CalColorDofW, QColor(Qt::black));
    EXPECT_EQ(view->colours().CalColorMonth, QColor(Qt::black));
    // Only this key is set, so the other colours checked after ReadCalColors() show the defaults,
    // which differ from the black the view starts with.
    settings.setValue(u"CalColorToday"_s, ColourString::format(QColor(0, 255, 0)));
    view->ReadCalColors();
    EXPECT_EQ(view->colours().CalColorDofW, QColor(Qt::blue));
    EXPECT_EQ(view->colours().CalColorMonth, QColor(Qt::blue));
    EXPECT_EQ(view->colours().CalColorToday, QColor(0, 255, 0));
    EXPECT_EQ(view->colours().CalColorGrid, QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.8f));
}

TEST_F(CalendarViewTest, OneMonthAlwaysDrawsTheCurrentMonth)
{
    view->SetCntH(1);
    view->SetCntV(1);
    view->SetOffsetMonth(2);
    draw();
    // With no click made, the month reported is the first one drawn. Had the offset of 2 been
    // applied, it would be 8 instead of June.
    EXPECT_EQ(view->GetMonthClicked(), 6);
    // The returned 0 is the value found, so the draw itself had reset the 2.
    EXPECT_EQ(view->SetOffsetMonth(0), 0) << "the offset was cleared";

    view->SetCntH(3);
    view->SetOffsetMonth(-1);
    draw();
    EXPECT_EQ(view->GetMonthClicked(), 5) << "with more months an offset moves the first";
}

TEST_F(CalendarViewTest, AClickIsResolvedBeforeAnyPaintAndFramedByTheNextOne)
{
    view->SetCntH(2);
    view->SetCntV(1);
    view->SetFirstDayOfWeek(1);
    view->SetShowWeekNum(1);
    settings.setValue(u"CalColorSelectedDay"_s, ColourString::format(QColor(0, 255, 0)));
    view->ReadCalColors();
    view->LoadYearMonthFont();
    view->LoadDayOfWeekFont();

    // 20 June 2025, a Friday in ISO week 25, in the first of the two months.
    const MonthFrame frame = monthFrame(calendarRect(QRectF(view->rect()), layoutOf(), 0, 0), true, layoutOf(), heightsOf());
    const DayPlace place = dayPlaces(QDate(2025, 6, 1), 1).at(19);
    const QRectF cell = frame.dayCell(place.row, place.column);
    // No draw has happened yet; the getters below must already answer from the layout and the
    // fonts set above.
    view->SetLastClick(cell.center());
    EXPECT_EQ(view->GetDayClicked(), 20);
    // 31 + 28 + 31 + 30 + 31 = 151 days up to the end of May, plus 20.
    EXPECT_EQ(view->GetDayOfYearClicked(), 171);
    EXPECT_EQ(view->GetWeekClicked(), 25);
    EXPECT_EQ(view->GetMonthClicked(), 6);
    EXPECT_EQ(view->GetYearClicked(), 2025);
    EXPECT_EQ(view->toolTip(), u"Selected day:\nDay 171 of the year\nWeek 25"_s);

    const QImage screen = draw();
    // A single line along one edge would give about one cell width of pixels, so asking for more
    // needs further sides of the frame.
    EXPECT_GT(countPixels(screen, cell, isPureGreen), int(cell.width())) << "the frame around the clicked day";
    // Compares the green of the whole image with that of the cell grown by one pixel on each side,
    // which leaves room for a line drawn across the cell's edge.
    EXPECT_EQ(countPixels(screen, QRectF(screen.rect()).adjusted(0, 0, 0, 0), isPureGreen),
              countPixels(screen, cell.adjusted(-1, -1, 1, 1), isPureGreen))
        << "and nowhere else";
    EXPECT_EQ(view->GetDayClicked(), 20) << "a draw resolves the click the same way";

    const QImage print = draw(false);
    EXPECT_EQ(countPixels(print, QRectF(print.rect()), isPureGreen), 0) << "no frame on paper";
    // The draw for paper also clears the clicked day, so code that needs it has to read it before
    // printing; the month remains set.
    EXPECT_EQ(view->GetDayClicked(), -1);
    EXPECT_EQ(view->GetMonthClicked(), 6);
}

TEST_F(CalendarViewTest, TodayIsMarkedOnScreenOnly)
{
    view->SetCntH(1);
    view->SetCntV(1);
    view->SetFirstDayOfWeek(0);
    view->LoadYearMonthFont();
    view->LoadDayOfWeekFont();
    // Late evening in New York is the next day in UTC: today is the zone's.
    clock.setNow(utc(2025, 6, 16, 2, 30));
    // 02:30 UTC on the 16th is 22:30 on the 15th here, four hours behind in summer.
    clock.setSystemTimeZone(QTimeZone("America/New_York"));
    const MonthFrame frame = monthFrame(calendarRect(QRectF(view->rect()), layoutOf(), 0, 0), true, layoutOf(), heightsOf());
    // Sunday first, 1 June 2025 is in column 0, so the 15th and 16th are neighbours in row 2 and a
    // mark in the wrong one of them is noticed.
    const auto cellOf = [&](int day) {
        const DayPlace place = dayPlaces(QDate(2025, 6, 1), 0).at(day - 1);
        return frame.dayCell(place.row, place.column);
    };

    const QImage screen = draw();
    EXPECT_GT(countPixels(screen, cellOf(15), isReddish), 5) << "the 15th is today in New York";
    EXPECT_EQ(countPixels(screen, cellOf(16), isReddish), 0);
    const QImage print = draw(false);
    EXPECT_EQ(countPixels(print, cellOf(15), isReddish), 0);
}

TEST_F(CalendarViewTest, BirthdaysAskTheAddressBookOnceWhateverIsDrawn)
{
    addressBook.entries = {{u"Ann"_s, u"Lee"_s, {}, tovana::Birthday{6, 3, 1980}, {}, {}}};
    view->SetCntH(4);
    view->SetCntV(3);
    view->SetBirthday(1);
    draw();
    // Moving to another year must not ask again: the cached people serve whatever dates are drawn.
    view->SetCurDate(QDate(2026, 1, 1));
    draw();
    EXPECT_EQ(addressBook.calls, QStringList{u"peopleWithBirthdays"_s});

    addressBook.entries << tovana::Person{u"Bob"_s, u"Ray"_s, {}, tovana::Birthday{6, 3, 1975}, {}, {}};
    draw();
    EXPECT_EQ(addressBook.calls.size(), 1) << "the cache stands until birthdays go off";
    // Switching off drops the cache, and the next draw after switching on fills it again, which
    // makes the second call.
    view->SetBirthday(0);
    view->SetBirthday(1);
    draw();
    EXPECT_EQ(addressBook.calls, (QStringList{u"peopleWithBirthdays"_s, u"peopleWithBirthdays"_s}));
}

TEST_F(CalendarViewTest, EveryDrawReadsTheSpecialDaysFileAfresh)
{
    const QString path = SpecialDays::defaultPath();
    QDir().mkpath(QFileInfo(path).path());
    // The file is closed, and so written out, when the lambda returns, before the next draw reads
    // it. A failed ASSERT leaves only the lambda, not the test.
    const auto writeFile = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    writeFile("xx0620 Solstice eve\n");
    draw();
    EXPECT_EQ(view->specialDayDict().labelFor(QDate(2025, 6, 20)), u"Solstice eve"_s);
    writeFile("xx0621 Solstice\n");
    draw();
    // The second file replaced the first, so a label left over from the earlier draw would show up
    // here.
    EXPECT_EQ(view->specialDayDict().labelFor(QDate(2025, 6, 20)), QString());
    EXPECT_EQ(view->specialDayDict().labelFor(QDate(2025, 6, 21)), u"Solstice"_s);
}
