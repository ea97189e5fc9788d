/*
 * Draws the calendar view with pictures from a temporary folder and reads single pixels back to
 * see which picture was shown. One test fills only half a year and watches the log for the months
 * without a file; the other two drop paths on the view and compare the stored setting and the
 * drawn colour, once for drops that are taken and once for drops that are refused. Each test
 * writes its pictures before the view is given their path.
 */
#include "CalendarViewFixture.h"
#include "MonthPictures.h"

#include "LogCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace MonthGeometry;

namespace {

// Compares each channel with some slack, as a colour read back from a .jpg may differ a little
// from the one written. Alpha is not compared.
bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

class CalendarPicturesTest : public CalendarViewTest {
protected:
    QString folder() const { return pictures.path(); }
    QString file(const QString& name) const { return QDir(pictures.path()).filePath(name); }

    // A point in the upper left quarter of month (i, j)'s picture cell, clear of titles and shadows.
    QPoint inPicture(int i, int j) const
    {
        // Works on a copy set to style 4, so the point is found in the picture cell of that style
        // without changing the view.
        MonthGeometry::Layout layout = layoutOf();
        layout.imageStyle = 4;
        const QRectF cell = pictureCell(QRectF(view->rect()), layout, i, j);
        return QPointF(cell.left() + cell.width() * 0.3, cell.top() + cell.height() * 0.35).toPoint();
    }

    // Removed with its contents when the fixture goes, so it outlives the view's draws within a
    // test.
    QTemporaryDir pictures;
};

} // namespace

TEST_F(CalendarPicturesTest, AFolderWithSomeMonthsShowsThoseAndLogsTheOthersAtEveryDraw)
{
    ASSERT_TRUE(monthpictures::write(folder(), 1, 6));
    view->resize(1200, 900);
    view->SetCntH(4);
    view->SetCntV(3);
    view->SetImageStyle(4);
    view->SetImageScaleType(0);
    view->SetDropShadow(0);
    // Starting in January makes month m the cell at index m - 1, which the loop below relies on:
    // month 7 is at (6 % 4, 6 / 4) = (2, 1).
    view->SetCurDate(QDate(2025, 1, 10));
    settings.setValue(myCalView::backgroundPathKey, folder());
    view->LoadImage(folder());
    ASSERT_TRUE(view->imagePathIsDir());

    // Created after LoadImage, so the counts below come from the draws alone.
    tovana::test::LogCapture log;
    QImage image = draw();
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const QColor seen = image.pixelColor(inPicture((month - 1) % 4, (month - 1) / 4));
        if (month <= 6)
            EXPECT_TRUE(near(seen, monthpictures::monthColour(month))) << seen.name().toStdString();
        else
            EXPECT_EQ(seen, QColor(Qt::white)) << "no picture: the background fill";
    }
    EXPECT_TRUE(log.contains(u"Missing Cal BG for Month 7: 7.jpg"_s)) << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(log.containsPart(u"Month 6:"_s));
    draw();
    EXPECT_EQ(log.lines().count(u"Missing Cal BG for Month 12: 12.jpg"_s), 2) << "looked for again at every draw";
}

TEST_F(CalendarPicturesTest, ADroppedPictureOrFolderBecomesTheBackgroundSetting)
{
    ASSERT_TRUE(monthpictures::write(folder(), 6, 6));
    // A link tells the two possible paths apart: the setting must name link.jpg, while the colour
    // drawn is that of the picture it points to.
    ASSERT_TRUE(QFile::link(file(u"6.jpg"_s), file(u"link.jpg"_s)));

    EXPECT_TRUE(view->performDragOperation({QUrl::fromLocalFile(file(u"link.jpg"_s))}));
    EXPECT_EQ(settings.string(myCalView::backgroundPathKey), file(u"link.jpg"_s)) << "the path as dropped";
    EXPECT_FALSE(view->imagePathIsDir());
    EXPECT_TRUE(near(draw().pixelColor(view->width() / 4, view->height() / 2 - 40), monthpictures::monthColour(6)));

    QTemporaryDir empty;
    EXPECT_TRUE(view->performDragOperation({QUrl::fromLocalFile(empty.path())})) << "a folder, even an empty one";
    EXPECT_EQ(settings.string(myCalView::backgroundPathKey), empty.path());
    EXPECT_TRUE(view->imagePathIsDir());

    // Drops the settings held in memory, so the value read next has to come from storage.
    tovana::SettingsDomain::forgetAllForTesting();
    EXPECT_EQ(tovana::SettingsDomain::named(appTovanaPrefs).string(myCalView::backgroundPathKey), empty.path())
        << "written to the file, for the other deliverables";
}

TEST_F(CalendarPicturesTest, ADropThatIsNoPictureNorFolderChangesNothing)
{
    ASSERT_TRUE(monthpictures::write(folder(), 6, 6));
    // A good drop comes first, so that there is a setting and a picture for the bad ones to leave
    // alone.
    ASSERT_TRUE(view->performDragOperation({QUrl::fromLocalFile(file(u"6.jpg"_s))}));
    const QColor shown = draw().pixelColor(view->width() / 4, view->height() / 2 - 40);

    // Named like a picture, so the name alone cannot decide; the content has to be looked at.
    QFile text(file(u"notes.jpg"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all\n");
    text.close();
    // Nothing opens this pipe for writing, so a plain blocking open for reading would wait
    // forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(u"pipe.jpg"_s)).constData(), 0600), 0);

    const struct {
        const char* name;
        QList<QUrl> urls;
    } cases[] = {
        {"a text file", {QUrl::fromLocalFile(file(u"notes.jpg"_s))}},
        {"a FIFO", {QUrl::fromLocalFile(file(u"pipe.jpg"_s))}},
        {"a missing file", {QUrl::fromLocalFile(file(u"gone.jpg"_s))}},
        {"a remote address", {QUrl(u"https://example.org/6.jpg"_s)}},
        {"nothing", {}},
    };
    tovana::test::LogCapture log;
    QElapsedTimer timer;
    timer.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(view->performDragOperation(c.urls));
        EXPECT_EQ(settings.string(myCalView::backgroundPathKey), file(u"6.jpg"_s));
        // An exact comparison works here, since both colours come from drawing the same picture at
        // the same point.
        EXPECT_EQ(draw().pixelColor(view->width() / 4, view->height() / 2 - 40), shown) << "the picture stays";
    }
    EXPECT_LT(timer.elapsed(), 10000) << "a FIFO must not block";
    EXPECT_TRUE(log.containsPart(u"notes.jpg"_s));
}
