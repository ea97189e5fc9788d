/*
 * Checks where kelPaths places the support, themes and pictures folders, and how its functions
 * make, list and open them on disk. GoogleTest builds a new SupportFolders fixture, and with it a
 * new ScopedXdgHome, for every test. A test then lays out folders and files below that home, calls
 * kelPaths, and compares the returned path or list with what QFileInfo finds. Log lines and
 * desktop requests go to recorders, which the tests read back after the call.
 */
#include "kelPaths.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "desktop/RecordingDesktopServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A private home whose machine-wide data folder exists, as it does on a
// real system, so the maker's folder can be made below it.
class SupportFolders : public ::testing::Test {
protected:
    // The home member is already built when this body runs. EXPECT is used because ASSERT returns
    // from its function, which a constructor does not allow.
    SupportFolders() { EXPECT_TRUE(QDir().mkpath(home.machineDataDir())); }

    QString maker() const { return home.machineDataDir() + u"/Norvane Works"_s; }
    static void touch(const QString& path)
    {
        // The file is left empty and is closed when the QFile goes out of scope. A failed ASSERT
        // leaves only touch, not the test that called it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    tovana::test::ScopedXdgHome home;
};

TEST_F(SupportFolders, NamesTheMachineWideAndUserPlacesUnderThePrivateHome)
{
    EXPECT_EQ(kelPaths::machineSupportPath(), maker());
    // cleanPath drops a trailing slash, so the comparison holds whether or not the folder comes
    // back with one.
    EXPECT_EQ(QDir::cleanPath(kelPaths::machineListFolder()), maker() + u"/Tovana"_s);
    EXPECT_EQ(QDir::cleanPath(kelPaths::userSupportFolder()), home.dataHome());
}

TEST_F(SupportFolders, MakeDirIfNeededMakesOneLevelOnlyAndLogsAMissingParent)
{
    tovana::test::LogCapture log;
    // Two levels are missing here, so making the child would first need its parent. The check
    // below looks at the parent, since without it the child cannot exist either.
    const QString deep = home.root() + u"/missing/child"_s;
    kelPaths::kelMakeDirIfNeeded(deep);
    EXPECT_FALSE(QFileInfo::exists(home.root() + u"/missing"_s));
    EXPECT_TRUE(log.contains(u"kelMakeDirIfNeeded: Error creating path: "_s + deep)) << log.lines().join(u'\n').toStdString();

    const QString single = home.root() + u"/single"_s;
    kelPaths::kelMakeDirIfNeeded(single);
    EXPECT_TRUE(QFileInfo(single).isDir());
}

TEST_F(SupportFolders, MakeDirIfNeededLeavesAFileStandingAtThePath)
{
    const QString path = home.root() + u"/file"_s;
    touch(path);
    // The capture starts after the file is made, so an empty log speaks for the call alone.
    tovana::test::LogCapture log;
    kelPaths::kelMakeDirIfNeeded(path);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SupportFolders, ApplicationSupportFolderIsMadeLevelByLevel)
{
    // With the data home in place, the levels left to make are Norvane Works, Tovana and Themes.
    EXPECT_TRUE(QDir().mkpath(home.dataHome()));
    EXPECT_EQ(kelPaths::kelGetApplSupportFolder(), home.dataHome() + u"/Norvane Works/Tovana"_s);
    EXPECT_EQ(kelPaths::kelGetApplSupportFolder(u"Themes"_s), home.dataHome() + u"/Norvane Works/Tovana/Themes"_s);
    EXPECT_TRUE(QFileInfo(home.dataHome() + u"/Norvane Works/Tovana/Themes"_s).isDir());
}

TEST_F(SupportFolders, ListsAreNoneOnceThenEmptyThenTheEntries)
{
    // Both lists follow the same rule for a missing folder.
    const struct {
        const char* name;
        std::optional<QStringList> (*list)();
    } lists[] = {{"Themes", &kelPaths::TovanaThemesList}, {"Pictures", &kelPaths::TovanaPicturesList}};
    for (const auto& c : lists) {
        SCOPED_TRACE(c.name);
        // The first call finds no folder and gives none, but makes the folder as it goes, so the
        // second call finds it empty. An earlier call for the same list would use up the none this
        // line expects.
        EXPECT_FALSE(c.list().has_value());
        EXPECT_TRUE(QFileInfo(maker() + u'/' + QString::fromUtf8(c.name)).isDir());
        const std::optional<QStringList> second = c.list();
        ASSERT_TRUE(second.has_value());
        EXPECT_TRUE(second->isEmpty());
    }
}

TEST_F(SupportFolders, AFileWhereAListFolderBelongsGivesNone)
{
    // Opening a file for writing does not make its folder, so the maker's folder has to exist
    // before touch.
    EXPECT_TRUE(QDir().mkpath(maker()));
    touch(maker() + u"/Themes"_s);
    touch(maker() + u"/Pictures"_s);
    EXPECT_FALSE(kelPaths::TovanaThemesList().has_value());
    EXPECT_FALSE(kelPaths::TovanaPicturesList().has_value());
}

TEST_F(SupportFolders, ThemesListNamesTheEntriesAndPicturesListGoesDeep)
{
    EXPECT_TRUE(QDir().mkpath(maker() + u"/Themes/Aqua"_s));
    touch(maker() + u"/Themes/Plain.theme"_s);
    EXPECT_TRUE(QDir().mkpath(maker() + u"/Pictures/Nature/Trees"_s));
    touch(maker() + u"/Pictures/sky.png"_s);
    touch(maker() + u"/Pictures/Nature/Trees/oak.jpg"_s);

    QStringList themes = kelPaths::TovanaThemesList().value_or(QStringList{u"none"_s});
    themes.sort();
    EXPECT_EQ(themes, (QStringList{u"Aqua"_s, u"Plain.theme"_s}));

    QStringList pictures = kelPaths::TovanaPicturesList().value_or(QStringList{u"none"_s});
    pictures.sort();
    // Entries are paths relative to the Pictures folder, and folders are listed beside files:
    // Nature/Trees/oak.jpg also brings Nature and Nature/Trees.
    EXPECT_EQ(pictures, (QStringList{u"Nature"_s, u"Nature/Trees"_s, u"Nature/Trees/oak.jpg"_s, u"sky.png"_s}));
}

// The user's theme folder lies under the data home, which may not exist yet
// on a new account: every level of it is made.
TEST_F(SupportFolders, ShowingAThemeFolderMakesItAndOpensIt)
{
    EXPECT_EQ(kelPaths::userThemesFolder(), home.dataHome() + u"/Norvane Works/Themes"_s);
    EXPECT_EQ(kelPaths::machineThemesFolder(), maker() + u"/Themes"_s);
    const struct {
        const char* name;
        void (*show)(tovana::DesktopServices&);
        QString folder;
    } cases[] = {
        {"the machine's", &kelPaths::kelShowSystemTovanaThemeFolder, maker() + u"/Themes"_s},
        {"the user's", &kelPaths::kelShowUserTovanaThemeFolder, home.dataHome() + u"/Norvane Works/Themes"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the count at one request. The ASSERT on the size
        // guards the at(0) after it.
        tovana::RecordingDesktopServices desktop;
        c.show(desktop);
        EXPECT_TRUE(QFileInfo(c.folder).isDir());
        ASSERT_EQ(desktop.requests().size(), 1);
        EXPECT_EQ(desktop.requests().at(0), (tovana::RecordingDesktopServices::Request{
                                                tovana::RecordingDesktopServices::Kind::Open, c.folder}));
    }
}

} // namespace
