// Printing from the calendar window: one, four or six months on one page,
// inside the page's printable rectangle, without the screen's marks, and
// the window's own layout afterwards whatever happened. The PDF pages are
// turned into pictures with pdftoppm; set TOVANA_CALENDAR_PRINTS to a folder
// to keep them.

#include "CalendarWindowFixture.h"

#include "ColourString.h"
#include "LogCapture.h"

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

    // Answers the page setup with OK and runs the print into a PDF; the page
    // as a picture at one dot a point.
    std::optional<QImage> printedPage(const QString& name)
    {
        EXPECT_TRUE(printing.answerPageSetup(true));
        EXPECT_TRUE(printing.printPending());
        const QString pdf = output.path() + u'/' + name + u".pdf"_s;
        if (!printing.printToPdf(pdf))
            return std::nullopt;
        const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
        if (pdftoppm.isEmpty())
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
    storeSettings(5); // 3 x 2 on screen
    shown();
    // A selected day on screen, and today among the months printed.
    const std::optional<QPoint> selected = pointOfDay(6, 18);
    ASSERT_TRUE(selected);
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, *selected);

    const struct {
        const char* name;
        std::function<void(MyCal&)> print;
        int across;
        int down;
    } cases[] = {
        {"six-from-3x2", [](MyCal& c) { c.MyPrint(); }, 3, 2},
        {"four-from-3x2", [](MyCal& c) { c.MyPrint2x2(); }, 2, 2},
        {"six-months", [](MyCal& c) { c.MyPrint2x3(); }, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.print(calendar());
        EXPECT_EQ(view().cntH(), c.across);
        EXPECT_EQ(view().cntV(), c.down);
        // The calendar's margins: 16 points left and right, 8 above and below.
        const QRectF printable = printing.printableRect();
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
        EXPECT_EQ(view().cntH(), 3);
        EXPECT_EQ(view().cntV(), 2);
    }
    EXPECT_TRUE(sound.beeps().isEmpty());
}

TEST_F(CalendarPrintTest, FourMonthsFromThreeByTwoPrintTwoByTwoAndTheLayoutComesBackEvenWhenCancelled)
{
    storeSettings(5);
    shown();
    calendar().MyPrint2x2();
    ASSERT_TRUE(printing.pageSetupPending());
    EXPECT_EQ(printing.requests().at(0).window, window());
    EXPECT_EQ(printing.pageInfo().margins, QMarginsF(16, 8, 16, 8));
    EXPECT_EQ(view().cntH() * view().cntV(), 4);
    ASSERT_TRUE(printing.answerPageSetup(false));
    EXPECT_FALSE(printing.printPending()) << "a cancelled page setup prints nothing";
    EXPECT_EQ(view().cntH(), 3);
    EXPECT_EQ(view().cntV(), 2);
    EXPECT_FALSE(calendar().isPrinting());

    calendar().MyPrint2x3();
    ASSERT_TRUE(printing.answerPageSetup(true));
    EXPECT_EQ(view().cntH() * view().cntV(), 6);
    const std::optional<QImage> page = printing.printToImage();
    ASSERT_TRUE(page);
    EXPECT_EQ(view().cntH(), 3);
    EXPECT_EQ(view().cntV(), 2);

    // The printable rectangle is where the page painter draws: nothing of the
    // months beyond it.
    const Ink ink = inkOf(page->convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(printing.printableRect().adjusted(-1, -1, 1, 1).contains(QRectF(ink.bounds)));
}

TEST_F(CalendarPrintTest, AFailedPrintIsLoggedAndBeepsAndTheViewIsRestoredAllTheSame)
{
    storeSettings(5);
    shown();
    tovana::test::LogCapture log;
    calendar().MyPrint2x2();
    ASSERT_TRUE(printing.answerPageSetup(true));
    ASSERT_TRUE(printing.cancelPrint());
    EXPECT_TRUE(log.contains(u"print failed"_s));
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_EQ(view().cntH(), 3);
    EXPECT_EQ(view().cntV(), 2);
    EXPECT_EQ(view().SetDrawWindowTitleFormat(3), 3);

    // A print asked for while one runs is not started twice.
    calendar().MyPrint();
    calendar().MyPrint2x3();
    EXPECT_EQ(view().cntH(), 3);
    EXPECT_EQ(printing.requests().size(), 3);
}

} // namespace
