/*
 * Checks how Paths turns the suite's Library-style places into folders below the XDG base
 * directories, and how it looks up sounds and symbolic links. Each test first makes a
 * ScopedXdgHome and builds its expected paths from that object's folders. Tests that change
 * variables also make a ScopedEnvironment after it, and the paths are asked for once the variables
 * are set.
 */
#include "Environment.h"
#include "TestSupport.h"

#include "paths/Paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace tovana;

TEST(Paths, MapsSuitePlacesBelowTheXdgFolders)
{
    test::ScopedXdgHome home;
    const QString r = home.root();
    // An empty expected path stands for a place without a counterpart, as in the iMovie row. Paths
    // that match no known place come back as they were, while an unmatched place below "~" still
    // has the "~" replaced by the home folder.
    const struct {
        const char* suite;
        QString want;
    } cases[] = {
        {"~/Library/Preferences/com.norvane.Tovana2.plist", r + u"/config/tovana/Preferences/com.norvane.Tovana2.plist"_s},
        {"~/Library/Application Support/Tovana/Locations.plist", r + u"/data/Tovana/Locations.plist"_s},
        {"~/Library/Sounds/Bell.aiff", r + u"/data/sounds/Bell.aiff"_s},
        {"~/Library/Caches", r + u"/data/tovana/Library/Caches"_s},
        {"~/Documents/notes.txt", r + u"/home/Documents/notes.txt"_s},
        {"~", r + u"/home"_s},
        {"/Library/Application Support/Norvane Works/Tovana/", r + u"/local-share/Norvane Works/Tovana/"_s},
        {"/Library/Sounds", r + u"/local-share/tovana/sounds"_s},
        {"/System/Library/Sounds", r + u"/share/sounds/freedesktop/stereo"_s},
        {"/Library/Preferences/x.plist", r + u"/etc-xdg/tovana/Preferences/x.plist"_s},
        {"/Applications/iMovie.app/Contents/Resources/Sound Effects", QString()},
        {"/usr/share/zoneinfo/Europe/Paris", QStringLiteral("/usr/share/zoneinfo/Europe/Paris")},
        // Only whole path components match.
        {"~/LibraryX/a", r + u"/home/LibraryX/a"_s},
        {"/Library/SoundsExtra", QStringLiteral("/Library/SoundsExtra")},
        {"~other/file", QStringLiteral("~other/file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suite);
        EXPECT_EQ(Paths::map(QString::fromUtf8(c.suite)), c.want);
    }
}

TEST(Paths, FallsBackToTheBaseDirectoryDefaultsWhenVariablesAreUnsetOrRelative)
{
    test::ScopedXdgHome home;
    test::ScopedEnvironment env;
    env.unset("XDG_CONFIG_HOME");
    // The base directory rules allow absolute paths only, so a relative value counts as unset and
    // the default below the home folder is used.
    env.set("XDG_DATA_HOME", "relative/path");
    env.unset("XDG_DATA_DIRS");
    EXPECT_EQ(Paths::configHome(), home.root() + u"/home/.config"_s);
    EXPECT_EQ(Paths::dataHome(), home.root() + u"/home/.local/share"_s);
    EXPECT_EQ(Paths::dataDirs(), (QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}));
}

TEST(Paths, ResolvesSymbolicLinksAndReturnsMissingPathsUnchanged)
{
    test::ScopedXdgHome home;
    const QString target = home.root() + u"/data/real"_s;
    QDir().mkpath(target);
    const QString link = home.root() + u"/data/link"_s;
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_EQ(Paths::resolveSymlinks(link), target);
    // The path runs through the existing link and a "..", but its last component does not exist.
    // It must come back letter for letter, with neither the link followed nor the ".." collapsed.
    const QString missing = home.root() + u"/data/link/../nothing-here"_s;
    EXPECT_EQ(Paths::resolveSymlinks(missing), missing);
}

TEST(Paths, TheSuitesSoundsAreTheFirstInstalledFolderUnlessTheRunCommandNamesOne)
{
    test::ScopedXdgHome home;
    test::ScopedEnvironment env;
    env.unset("TOVANA_SOUNDS_DIR");
    // Nothing installed: where an installation into the first data folder puts them.
    EXPECT_EQ(Paths::map(u"/Library/Sounds/Alarm.ogg"_s), home.machineDataDir() + u"/tovana/sounds/Alarm.ogg"_s);

    // Installed into a later data folder only: found there.
    const QString installed = home.systemDataDir() + u"/tovana/sounds"_s;
    // The folder's existence alone decides the lookup; it needs no sound file in it.
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_EQ(Paths::suiteSounds(), installed);

    // Named by the run command (the build's own folder); a relative name is ignored.
    env.set("TOVANA_SOUNDS_DIR", "relative/sounds");
    EXPECT_EQ(Paths::suiteSounds(), installed);
    // The value ends in a slash and the expected path does not, so map() must not pass the slash
    // on.
    env.set("TOVANA_SOUNDS_DIR", "/work/build/share/tovana/sounds/");
    EXPECT_EQ(Paths::map(u"/Library/Sounds"_s), u"/work/build/share/tovana/sounds"_s);
}

TEST(Paths, TheSuitesSoundsInstalledForTheUserComeBeforeTheMachinesOnes)
{
    test::ScopedXdgHome home;
    test::ScopedEnvironment env;
    env.unset("TOVANA_SOUNDS_DIR");
    // Both folders exist in this test, so the result depends on their order and not on which one
    // is installed.
    ASSERT_TRUE(QDir().mkpath(home.systemDataDir() + u"/tovana/sounds"_s));
    // `cmake --install build --prefix ~/.local` puts them below the user's data folder.
    const QString own = home.dataHome() + u"/tovana/sounds"_s;
    ASSERT_TRUE(QDir().mkpath(own));
    EXPECT_EQ(Paths::map(u"/Library/Sounds/Alarm.ogg"_s), own + u"/Alarm.ogg"_s);
}

TEST(Paths, TheSoundThemeIsFoundEvenWhenADesktopAppendsADataFolderAfterIt)
{
    test::ScopedXdgHome home;
    test::ScopedEnvironment env;
    const QString appended = home.root() + u"/snap-desktop"_s;
    // Three folders are listed with the appended one last. That separates "the last folder" from
    // "the folder that has the theme", which the next steps compare.
    env.set("XDG_DATA_DIRS", (home.machineDataDir() + u':' + home.systemDataDir() + u':' + appended).toUtf8());
    // No theme anywhere: the last folder, as before.
    EXPECT_EQ(Paths::map(u"/System/Library/Sounds"_s), appended + u"/sounds/freedesktop/stereo"_s);

    const QString theme = home.systemDataDir() + u"/sounds/freedesktop/stereo"_s;
    // Creating the theme in the middle folder moves the answer there from the last one, so the
    // lookup has to see folders made since the previous call.
    ASSERT_TRUE(QDir().mkpath(theme));
    EXPECT_EQ(Paths::map(u"/System/Library/Sounds/bell.oga"_s), theme + u"/bell.oga"_s);
}
