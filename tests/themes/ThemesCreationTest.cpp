/*
 * These tests cover the making of calendar themes on two levels: first ThemeSaver alone, with jobs
 * built by hand, then the window and its controller, which collect the same data from wells,
 * buttons and the name field. Both share a private home with twelve source pictures. Saving is
 * asynchronous and can halt at an alert, so the helpers wait for a result or an alert, whichever
 * comes first. An empty result from them means that no result had arrived by then.
 */
#include "ThemeSaver.h"
#include "ThemeWinController.h"
#include "ThemeWindow.h"
#include "TovanaThemesServices.h"

#include "CalendarTheme.h"
#include "ImageFileWell.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingAlertPanel.h"
#include "time/VirtualClock.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using Answer = tovana::AlertPanel::Answer;

namespace {

// The longest wait in milliseconds for a save to finish or to raise an alert.
constexpr int patience = 5000;

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A private home with a folder of dropped pictures, "1.jpg" to "12.jpg",
// each a different colour.
class ThemesCreation : public ::testing::Test {
protected:
    ThemesCreation()
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(QDir().mkpath(dropped()));
        for (int month = 1; month <= 12; ++month)
            writePicture(dropped(u"%1.jpg"_s.arg(month)), month);
    }

    // Without a file name this is the folder itself, otherwise the path of that picture in it.
    QString dropped(const QString& file = {}) const
    {
        return file.isEmpty() ? home.root() + u"/Pictures"_s : home.root() + u"/Pictures/"_s + file;
    }
    // The name may also be a path below the folder, such as "Same/5.jpg", or that of a preview,
    // which lies beside the theme's folder and not in it.
    QString userThemes(const QString& name = {}) const
    {
        const QString folder = home.dataHome() + u"/Norvane Works/Themes"_s;
        return name.isEmpty() ? folder : folder + u'/' + name;
    }
    QString machineThemes(const QString& name) const
    {
        return home.machineDataDir() + u"/Norvane Works/Themes/"_s + name;
    }
    static void writePicture(const QString& path, int month)
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        // The hue moves on by 30 degrees a month: January gets 30, and December gets 360 % 360 =
        // 0. The twelve months therefore have twelve different hues.
        picture.fill(QColor::fromHsv((month * 30) % 360, 200, 220));
        ASSERT_TRUE(picture.save(path, "JPEG")) << path.toStdString();
    }
    // Fills the months from January up to the given count, so 11 gives a theme that lacks
    // December.
    static void makeTheme(const QString& folder, int months)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int month = 1; month <= months; ++month)
            writePicture(CalendarTheme::monthPath(folder, month), month);
    }
    std::array<QString, 12> allDropped() const
    {
        std::array<QString, 12> pictures;
        for (int month = 1; month <= 12; ++month)
            pictures.at(month - 1) = dropped(u"%1.jpg"_s.arg(month));
        return pictures;
    }

    tovana::test::ScopedXdgHome home;
    // A fixed start time lets the test of the start-up log line compare its text exactly.
    tovana::VirtualClock clock{utc(2024, 3, 1, 15, 4, 5)};
    tovana::RecordingAlertPanel alerts;
    tovana::RecordingDesktopServices desktop;
};

class ThemeSaverTest : public ThemesCreation {
protected:
    // Waits until the saver reports or an alert opens. An alert means that the saver is halted at
    // a question or has run out of time to answer, so callers that expect one check for an empty
    // result.
    std::optional<ThemeSaver::Result> save(const ThemeSaver::Job& job)
    {
        std::optional<ThemeSaver::Result> result;
        saver.save(job, [&](const ThemeSaver::Result& got) { result = got; });
        EXPECT_FALSE(result) << "nothing is told inside save()";
        (void)QTest::qWaitFor([&] { return result.has_value() || !alerts.open().isEmpty(); }, patience);
        return result;
    }
    std::optional<ThemeSaver::Result> finishAfter(std::optional<ThemeSaver::Result>& result)
    {
        (void)QTest::qWaitFor([&] { return result.has_value(); }, patience);
        return result;
    }
    ThemeSaver::Job job(const QString& name, ThemeSaver::Placing placing = ThemeSaver::Placing::Copy) const
    {
        // The preview is plain text and not a picture, so the tests can compare the written file
        // with it byte for byte.
        return {name, allDropped(), placing, "preview bytes"};
    }

    ThemeSaver saver{alerts, nullptr};
};

TEST_F(ThemeSaverTest, CopiesOrLinksEachPictureIntoTheUsersThemeFolder)
{
    const struct {
        const char* name;
        ThemeSaver::Placing placing;
        bool links;
    } cases[] = {{"copies", ThemeSaver::Placing::Copy, false}, {"links", ThemeSaver::Placing::Link, true}};
    // Both ways of placing go through the same checks; they differ in whether the target is a
    // symbolic link.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const auto result = save(job(name, c.placing));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->folder, userThemes(name));
        EXPECT_EQ(result->placed, 12);
        EXPECT_FALSE(result->stopped);
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(month);
            const QFileInfo target(userThemes(name + u"/%1.jpg"_s.arg(month)));
            EXPECT_EQ(target.isSymLink(), c.links);
            if (c.links) {
                EXPECT_EQ(target.symLinkTarget(), dropped(u"%1.jpg"_s.arg(month)));
            }
            // Opening a link reads the file it points to, so this comparison holds for copies and
            // links alike.
            EXPECT_EQ(fileBytes(target.filePath()), fileBytes(dropped(u"%1.jpg"_s.arg(month))));
        }
        EXPECT_TRUE(result->previewWritten);
        // The preview is named after the theme and lies next to its folder: the theme "copies"
        // gets "copies4x3.jpg" in the Themes folder.
        EXPECT_EQ(result->previewPath, userThemes(name + u"4x3.jpg"_s));
        EXPECT_EQ(fileBytes(result->previewPath), "preview bytes");
    }
    EXPECT_TRUE(alerts.open().isEmpty());
}

TEST_F(ThemeSaverTest, LeavesOutEmptyWellsAndPicturesThatAreGone)
{
    ThemeSaver::Job partial = job(u"Partial"_s);
    // Index 1 is February and index 6 is July. One has no picture and the other names a file that
    // does not exist, so 12 - 2 = 10 are placed and 2.jpg and 7.jpg are missing.
    partial.pictures.at(1).clear();
    partial.pictures.at(6) = dropped(u"deleted.jpg"_s);
    const auto result = save(partial);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->placed, 10);
    EXPECT_EQ(CalendarTheme::HasAllThemePicts(userThemes(u"Partial"_s)), 10);
    EXPECT_FALSE(QFileInfo::exists(userThemes(u"Partial/2.jpg"_s)));
    EXPECT_FALSE(QFileInfo::exists(userThemes(u"Partial/7.jpg"_s)));
    // Gaps in the months do not keep the preview from being written.
    EXPECT_TRUE(result->previewWritten);
}

TEST_F(ThemeSaverTest, SavingAThemeOverItselfChangesNoPicture)
{
    makeTheme(userThemes(u"Same"_s), 12);
    // Taken before saving, so that a picture rewritten with the same content would still show by
    // its time.
    const QDateTime before = QFileInfo(userThemes(u"Same/5.jpg"_s)).lastModified();
    ThemeSaver::Job same = job(u"Same"_s);
    // The source of a month is the very file it would be saved to. Such a picture is left alone
    // and not counted, which gives 0 placed, and no question is asked about a file in the way.
    for (int month = 1; month <= 12; ++month)
        same.pictures.at(month - 1) = userThemes(u"Same/%1.jpg"_s.arg(month));
    const auto result = save(same);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->placed, 0);
    EXPECT_TRUE(alerts.open().isEmpty());
    EXPECT_EQ(QFileInfo(userThemes(u"Same/5.jpg"_s)).lastModified(), before);
    EXPECT_TRUE(result->previewWritten);
}

// A picture already in the theme is not replaced: the user is asked whether
// to go on, and the preview is written either way.
TEST_F(ThemeSaverTest, AskesWhetherToGoOnWhenAPictureIsInTheWay)
{
    const struct {
        const char* name;
        Answer answer;
        int placed;
        // March is the month in the way. Proceed skips it, so 12 - 1 = 11 are placed. Stop ends at
        // it with January and February done, so 2 are placed. An alert that could not be shown
        // counts as Stop.
        bool stopped;
    } cases[] = {
        {"Proceed goes on with the next month", Answer::First, 11, false},
        {"Stop ends the saving of pictures", Answer::Second, 2, true},
        {"no alert could be shown: stop", Answer::NotShown, 2, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A theme name of its own for each case, Busy1 to Busy3, keeps the pictures of one case
        // from being in the way of the next.
        const QString name = u"Busy%1"_s.arg(++n);
        ASSERT_TRUE(QDir().mkpath(userThemes(name)));
        writePicture(userThemes(name + u"/3.jpg"_s), 99);
        const QByteArray inTheWay = fileBytes(userThemes(name + u"/3.jpg"_s));
        // Made anew in each round, so that log lines of an earlier case cannot satisfy the checks
        // of this one.
        tovana::test::LogCapture log;

        std::optional<ThemeSaver::Result> result = save(job(name));
        // No result yet: the saver is waiting for the answer, with January and February already in
        // place.
        ASSERT_FALSE(result);
        ASSERT_EQ(alerts.open().size(), 1);
        const tovana::AlertPanel::Alert& alert = alerts.open().first().alert;
        const QString target = userThemes(name + u"/3.jpg"_s);
        EXPECT_EQ(alert.title, u"Tovana Themes Creation"_s);
        EXPECT_TRUE(alert.message.startsWith(u"File operation error: "_s)) << alert.message.toStdString();
        EXPECT_TRUE(alert.message.endsWith(u" with file: "_s + target)) << alert.message.toStdString();
        EXPECT_EQ(alert.first, u"Proceed"_s);
        EXPECT_EQ(alert.second, u"Stop"_s);
        EXPECT_TRUE(log.contains(u"Error copying picture to: "_s + target));
        EXPECT_TRUE(log.containsPart(u"error: File operation error: "_s));
        EXPECT_FALSE(QFileInfo::exists(userThemes(name + u"/4.jpg"_s))) << "nothing goes on while the alert is up";

        alerts.answer(c.answer);
        result = finishAfter(result);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->placed, c.placed);
        EXPECT_EQ(result->stopped, c.stopped);
        EXPECT_EQ(fileBytes(target), inTheWay);
        // December is the last month, so its file exists exactly when the saving went on past
        // March.
        EXPECT_EQ(QFileInfo::exists(userThemes(name + u"/12.jpg"_s)), !c.stopped);
        EXPECT_TRUE(result->previewWritten);
        EXPECT_TRUE(log.contains(u"Theme preview written at: "_s + userThemes(name + u"4x3.jpg"_s)));
    }
}

TEST_F(ThemeSaverTest, RefusesANameThatIsNotAFolderOfItsOwn)
{
    // The names are empty, a dot entry, a path with a separator, a path that climbs out of the
    // folder, or an absolute path. None of them is a plain folder name.
    const QString names[] = {QString(), u".."_s, u"."_s, u"a/b"_s, u"../../escape"_s, u"/tmp/abs"_s};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(ThemeSaver::checkName(name));
        // The job is handed over although checkName() refused the name, which shows that save()
        // refuses it by itself. The reason arrives in the result's failure text and not in an
        // alert.
        const auto result = save(job(name));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->failure.isEmpty());
        EXPECT_EQ(result->placed, 0);
        EXPECT_FALSE(result->previewWritten);
    }
    EXPECT_TRUE(alerts.open().isEmpty());
    // "../../escape" taken from "Norvane Works/Themes" would end up directly in the data home, so
    // that is where the test looks.
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + u"/escape"_s));
    // The preview's name is the theme's name with "4x3.jpg" added, so for ".." it would have been
    // this file inside the Themes folder.
    EXPECT_FALSE(QFileInfo::exists(userThemes(u"..4x3.jpg"_s)));
    EXPECT_TRUE(QDir(userThemes()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The window and its controller, on the offscreen platform.
class ThemeWindowTest : public ThemesCreation {
protected:
    ThemeWindowTest()
    {
        // The members are built before this body runs, so the controller exists before the themes
        // do. The tests call awakeFromNib() afterwards, and the list they then see includes these
        // three.
        makeTheme(userThemes(u"Eleven"_s), 11);
        makeTheme(userThemes(u"Twelve"_s), 12);
        makeTheme(machineThemes(u"Shipped"_s), 12);
    }
    QComboBox& themes() { return controller.window().themesList(); }
    int indexOf(const QString& title) { return themes().findText(title); }
    // Saves through the controller as the window would. The result stays empty when an alert comes
    // up in place of a finished save.
    std::optional<ThemeSaver::Result> saveAndWait()
    {
        std::optional<ThemeSaver::Result> result;
        QObject::connect(&controller, &ThemeWinController::saveFinished, &controller,
                         [&](const ThemeSaver::Result& got) { result = got; });
        controller.SaveAs();
        (void)QTest::qWaitFor([&] { return result.has_value() || !alerts.open().isEmpty(); }, patience);
        // The connected function writes to a local variable, so the connection has to go before
        // this returns. Otherwise a later save would write to a variable that no longer exists.
        QObject::disconnect(&controller, &ThemeWinController::saveFinished, &controller, nullptr);
        return result;
    }

    // Fixes the language of day and month names, which the expected log text depends on. It is
    // declared before the controller so that it is in force when that is built.
    tovana::test::ScopedLocale locale{"C.UTF-8"};
    TovanaThemesServices services{clock, desktop, alerts};
    ThemeWinController controller{services};
};

TEST_F(ThemeWindowTest, StartsWithTheMonthsTheThemesAndCopying)
{
    tovana::test::LogCapture log;
    controller.awakeFromNib();
    EXPECT_EQ(controller.window().monthWell(1).toolTip(), QLocale::system().standaloneMonthName(1));
    EXPECT_EQ(controller.window().monthWell(12).toolTip(), QLocale::system().standaloneMonthName(12));
    // In this button group id 1 stands for copying and id 0 for linking.
    EXPECT_EQ(controller.window().linked().checkedId(), 1) << "copying is chosen at start";

    QStringList titles;
    // Item 0 is the list's title and not a theme, so the themes start at 1.
    for (int i = 1; i < themes().count(); ++i)
        titles << themes().itemText(i);
    // The user's own themes come before the machine's, and a theme with fewer than twelve pictures
    // has " incomplete" added to its title.
    EXPECT_EQ(titles, (QStringList{u"Eleven incomplete"_s, u"Twelve"_s, u"Shipped"_s}));
    EXPECT_EQ(themes().itemData(indexOf(u"Shipped"_s)).toString(), machineThemes(u"Shipped"_s));
    // The clock stands at 15:04:05, which the log shows as 03:04:05 because it counts the hours by
    // twelve.
    EXPECT_TRUE(log.containsPart(u"started Fri 01 Mar 2024 03:04:05"_s)) << log.lines().join(u'\n').toStdString();
}

TEST_F(ThemeWindowTest, LoadingAThemeFillsTheWellsAndTheName)
{
    controller.awakeFromNib();
    controller.NewThemes(indexOf(u"Eleven incomplete"_s));
    // The name field takes the title from the list, with the word added to it, and not the name of
    // the theme's folder.
    EXPECT_EQ(controller.window().themeName().text(), u"Eleven incomplete"_s);
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        // The theme has no 12.jpg, yet December's well is given the path where it would be. Saving
        // later leaves such a picture out.
        EXPECT_EQ(controller.window().monthWell(month).url(),
                  QUrl::fromLocalFile(userThemes(u"Eleven/%1.jpg"_s.arg(month))))
            << "a missing picture's address is taken too";
    }
    controller.NewThemes(0);
    EXPECT_EQ(controller.window().themeName().text(), u"Eleven incomplete"_s) << "the title item loads nothing";
}

// Loading an incomplete theme and saving it as it is makes a new theme whose
// name says so, with the pictures there were and a preview of the wells.
TEST_F(ThemeWindowTest, SavesALoadedThemeUnderItsTitleWithASnapshotAsPreview)
{
    controller.awakeFromNib();
    controller.NewThemes(indexOf(u"Eleven incomplete"_s));
    const auto result = saveAndWait();
    ASSERT_TRUE(result);
    // The title differs from the name of the folder it was loaded from, so the save makes a second
    // theme and leaves "Eleven" as it was.
    EXPECT_EQ(result->folder, userThemes(u"Eleven incomplete"_s));
    // December's well points to a file that does not exist, so eleven pictures are copied.
    EXPECT_EQ(CalendarTheme::HasAllThemePicts(result->folder), 11);
    EXPECT_FALSE(QFileInfo(result->folder + u"/1.jpg"_s).isSymLink());
    EXPECT_TRUE(alerts.open().isEmpty());

    QImage preview;
    ASSERT_TRUE(preview.load(userThemes(u"Eleven incomplete4x3.jpg"_s), "JPEG"));
    // The preview is a picture of the view with the months, so it has exactly that view's size.
    EXPECT_EQ(preview.size(), controller.window().monthsView().size());
    EXPECT_EQ(controller.window().previewWell().url(), QUrl::fromLocalFile(result->previewPath));
}

TEST_F(ThemeWindowTest, LinksWhenAskedTo)
{
    controller.awakeFromNib();
    for (int month = 1; month <= 12; ++month)
        ASSERT_TRUE(controller.window().monthWell(month).performDragOperation(
            {QUrl::fromLocalFile(dropped(u"%1.jpg"_s.arg(month)))}));
    // Button 0 stands for linking; ticking it replaces the copying chosen at start.
    controller.window().linked().button(0)->setChecked(true);
    controller.window().themeName().setText(u"Dropped"_s);
    const auto result = saveAndWait();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->placed, 12);
    EXPECT_EQ(QFileInfo(userThemes(u"Dropped/6.jpg"_s)).symLinkTarget(), dropped(u"6.jpg"_s));
}

TEST_F(ThemeWindowTest, ANameThatCannotBeAFolderIsRefusedWithAnAlert)
{
    controller.awakeFromNib();
    controller.NewThemes(indexOf(u"Twelve"_s));
    for (const QString& name : {QString(), u".."_s, u"../Twelve"_s}) {
        SCOPED_TRACE(name.toStdString());
        controller.window().themeName().setText(name);
        // A refused name ends in an alert and not in a finished save, so there is no result to
        // return.
        EXPECT_FALSE(saveAndWait());
        ASSERT_EQ(alerts.open().size(), 1);
        EXPECT_EQ(alerts.open().first().alert.title, u"Tovana Themes Creation"_s);
        EXPECT_EQ(alerts.open().first().window, &controller.window()) << "a sheet of the window";
        // Answering closes the alert, so the next name again starts with none open and the count
        // of 1 holds in each round.
        alerts.answer(Answer::First);
    }
    // The listing includes files as well as folders, so neither a new theme nor a stray preview
    // was left. The shipped theme is absent because it lies in the machine's folder.
    EXPECT_EQ(QDir(userThemes()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"Eleven"_s, u"Twelve"_s}));
}

TEST_F(ThemeWindowTest, OpensTheUsersThemesFolderAndEndsWithItsWindow)
{
    controller.awakeFromNib();
    controller.TestTheme();
    ASSERT_EQ(desktop.requests().size(), 1);
    // The request is recorded and nothing is really opened, so the test can compare its kind and
    // its path.
    EXPECT_EQ(desktop.requests().first(),
              (tovana::RecordingDesktopServices::Request{tovana::RecordingDesktopServices::Kind::Open, userThemes()}));

    QSignalSpy terminate(&controller, &ThemeWinController::terminateRequested);
    controller.window().show();
    controller.window().close();
    // Closing the window asks for the end of the program exactly once.
    EXPECT_EQ(terminate.size(), 1);
}

} // namespace
