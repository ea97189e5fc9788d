// Printing from the calendar window: one, four or six months on one page,
// inside the page's printable rectangle, without the screen's marks, and
// the window's own layout afterwards whatever happened. The PDF pages are
// turned into pictures with pdftoppm; set TOVANA_CALENDAR_PRINTS to a folder
// to keep them.

#include "CalendarWindowFixture.h"

#include "ColourString.h"
#include "LogCapture.h"

#include "print/PrintService.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class CalendarPrintTest : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        // Colours of their own, so a mark of the screen cannot hide among
        // the others: today pure red, the selected day pure green.
        const auto colour = [this](const char* key, double r, double g, double b) {
            suite.setValue(QString::fromUtf8(key), ColourString::format(QColor::fromRgbF(r, g, b)));
        };
        colour("CalColorToday", 1, 0, 0);
        colour("CalColorSelectedDay", 0, 1, 0);
        colour("CalColorWeekend", 0, 0, 0.6);
        colour("CalColorDofW", 0, 0, 0.6);
        colour("CalColorMonth", 0, 0, 0.6);
        suite.setValue(u"CalDropShadow"_s, 0);
    }

    using Outcome = tovana::PrintService::Outcome;

    bool printDialogUp() const { return !printing.open().isEmpty() && printing.open().first().print; }

    // Answers the page setup with OK; while the print dialog is up, its page
    // goes into a PDF file as a user's "Print to File (PDF)" would send it,
    // through the suite's printer; then the dialog is answered. The page as a
    // picture at one dot a point, made by pdftoppm.
    std::optional<QImage> printedPage(const QString& name)
    {
        printing.answer(Outcome::Accepted);
        EXPECT_TRUE(printDialogUp());
        if (!printDialogUp())
            return std::nullopt;
        const QString pdf = output.path() + u'/' + name + u".pdf"_s;
        tovana::PrintService& printer = tovana::PrintService::system();
        printer.setPageLayout(printing.pageLayout());
        const tovana::Status printed =
            printer.printToPdf(pdf, printing.open().first().documentName, printing.open().first().paint);
        EXPECT_TRUE(printed) << printed.error().toStdString();
        printing.answer(Outcome::Accepted);
        const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
        if (!printed || pdftoppm.isEmpty())
            return std::nullopt;
        const QString prefix = keptFolder() + u'/' + name;
        QProcess convert;
        convert.start(pdftoppm, {u"-png"_s, u"-r"_s, u"72"_s, u"-singlefile"_s, pdf, prefix});
        if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
            return std::nullopt;
        QImage page(prefix + u".png"_s);
        if (page.isNull())
            return std::nullopt;
        return page.convertToFormat(QImage::Format_RGB32);
    }

    QRectF printableRect() const { return printing.pageLayout().paintRect(QPageLayout::Point); }

    QString keptFolder() const
    {
        const QString kept = qEnvironmentVariable("TOVANA_CALENDAR_PRINTS");
        if (!kept.isEmpty() && QDir().mkpath(kept))
            return kept;
        return output.path();
    }

    QTemporaryDir output;
};

struct Ink {
    QRect bounds;
    int red = 0;
    int green = 0;
};

Ink inkOf(const QImage& page)
{
    Ink ink;
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = line[x];
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (r > 245 && g > 245 && b > 245)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (r > 180 && g < 90 && b < 90)
                ++ink.red;
            if (g > 180 && r < 90 && b < 90)
                ++ink.green;
        }
    }
    if (right >= 0)
        ink.bounds = QRect(QPoint(left, top), QPoint(right, bottom));
    return ink;
}

TEST_F(CalendarPrintTest, OneFourAndSixMonthsPrintInsideThePageWithoutTheScreensMarks)
{
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed (poppler-utils)";
    shown();

    const struct {
        const char* name;
        int layoutTag; // on screen
        std::function<void(MyCal&)> print;
        CalendarNavigation::MonthCounts printed;
        CalendarNavigation::MonthCounts shownAfter;
    } cases[] = {
        {"one-month", 1, [](MyCal& c) { c.MyPrint(); }, {1, 1}, {1, 1}},
        {"six-from-3x2", 5, [](MyCal& c) { c.MyPrint(); }, {3, 2}, {3, 2}},
        {"four-from-3x2", 5, [](MyCal& c) { c.MyPrint2x2(); }, {2, 2}, {3, 2}},
        {"six-months", 5, [](MyCal& c) { c.MyPrint2x3(); }, {2, 3}, {3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calendar().SetCalLayout(c.layoutTag);
        // A selected day on screen, and today among the months printed.
        const std::optional<QPoint> selected = pointOfDay(6, 18);
        ASSERT_TRUE(selected);
        QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, *selected);
        c.print(calendar());
        EXPECT_EQ(view().cntH(), c.printed.across);
        EXPECT_EQ(view().cntV(), c.printed.down);
        // The calendar's margins: 16 points left and right, 8 above and below.
        const QRectF printable = printableRect();
        EXPECT_EQ(printable, QRectF(16, 8, 595 - 32, 842 - 16));
        const std::optional<QImage> page = printedPage(QString::fromUtf8(c.name));
        ASSERT_TRUE(page);
        const Ink ink = inkOf(*page);
        ASSERT_FALSE(ink.bounds.isEmpty());
        EXPECT_TRUE(printable.adjusted(-1, -1, 1, 1).contains(QRectF(ink.bounds)))
            << "ink " << ink.bounds.x() << "," << ink.bounds.y() << " " << ink.bounds.width() << "x"
            << ink.bounds.height() << " outside the printable " << printable.width() << "x" << printable.height();
        // The months fill the printable width and height, not a corner of it.
        EXPECT_GT(ink.bounds.width(), printable.width() * 0.95);
        EXPECT_GT(ink.bounds.height(), printable.height() * 0.9);
        // No title runs into the margins and is cut off there: the first and
        // last columns and the first row of the printable rectangle stay blank
        // (the grid's lines end a point inside).
        EXPECT_GT(ink.bounds.left(), printable.left());
        EXPECT_LT(ink.bounds.right(), printable.right() - 1);
        EXPECT_GT(ink.bounds.top(), printable.top());
        EXPECT_EQ(ink.red, 0) << "today is not marked on paper";
        EXPECT_EQ(ink.green, 0) << "nor the selected day";
        // The window's layout comes back.
        EXPECT_EQ(view().cntH(), c.shownAfter.across);
        EXPECT_EQ(view().cntV(), c.shownAfter.down);
    }
    EXPECT_TRUE(sound.beeps().isEmpty());
}

TEST_F(CalendarPrintTest, FourMonthsFromThreeByTwoPrintTwoByTwoAndTheLayoutComesBackEvenWhenCancelled)
{
    storeSettings(5);
    shown();
    calendar().MyPrint2x2();
    ASSERT_EQ(printing.open().size(), 1);
    EXPECT_FALSE(printing.open().at(0).print);
    EXPECT_EQ(printing.open().at(0).window, window());
    EXPECT_EQ(printing.pageLayout().margins(QPageLayout::Point), QMarginsF(16, 8, 16, 8));
    EXPECT_EQ(view().cntH() * view().cntV(), 4);
    printing.answer(Outcome::Cancelled);
    EXPECT_TRUE(printing.open().isEmpty()) << "a cancelled page setup prints nothing";
    EXPECT_EQ(view().cntH(), 3);
    EXPECT_EQ(view().cntV(), 2);
    EXPECT_FALSE(calendar().isPrinting());

    calendar().MyPrint2x3();
    printing.answer(Outcome::Accepted);
    ASSERT_TRUE(printDialogUp());
    EXPECT_EQ(printing.open().first().documentName, u"Tovana Cal"_s);
    EXPECT_EQ(view().cntH() * view().cntV(), 6);
    printing.answer(Outcome::Accepted);
    ASSERT_EQ(printing.pages.size(), 1);
    EXPECT_EQ(view().cntH(), 3);
    EXPECT_EQ(view().cntV(), 2);

    // The printable rectangle is where the page painter draws: nothing of the
    // months beyond it.
    const Ink ink = inkOf(printing.pages.first().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(printableRect().adjusted(-1, -1, 1, 1).contains(QRectF(ink.bounds)));
}

TEST_F(CalendarPrintTest, AFailedPrintIsLoggedAndBeepsACancelledOneNotAndTheViewIsRestoredEitherWay)
{
    storeSettings(5);
    shown();
    tovana::test::LogCapture log;
    const struct {
        Outcome outcome;
        bool failed;
    } cases[] = {{Outcome::Failed, true}, {Outcome::Cancelled, false}, {Outcome::NotShown, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        log.clear();
        const qsizetype beeps = sound.beeps().size();
        calendar().MyPrint2x2();
        printing.answer(Outcome::Accepted);
        ASSERT_TRUE(printDialogUp());
        printing.answer(c.outcome);
        EXPECT_EQ(log.contains(u"print failed"_s), c.failed);
        EXPECT_EQ(sound.beeps().size(), beeps + (c.failed ? 1 : 0));
        EXPECT_EQ(view().cntH(), 3);
        EXPECT_EQ(view().cntV(), 2);
        EXPECT_EQ(view().SetDrawWindowTitleFormat(3), 3);
        EXPECT_FALSE(calendar().isPrinting());
    }

    // A print asked for while one runs is not started twice.
    calendar().MyPrint();
    calendar().MyPrint2x3();
    EXPECT_EQ(view().cntH(), 3);
    EXPECT_EQ(printing.open().size(), 1);
}

} // namespace
