/*
 * Checks how the sound files of three folders are gathered into titled groups and put into a menu,
 * a combo box or a button's menu. The groups come in a fixed order: system, machine-wide, then the
 * user's own. Each filled control keeps its earlier items, then gets a disabled title per group
 * followed by entries that carry the file path as their data. The fixture points the folders into
 * a private home, where each test creates what it needs.
 */
#include "LoadSounds.h"

#include "Environment.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The three sound folders of a private home: the system theme's, the
// machine-wide one and the user's.
class SoundFolders : public ::testing::Test {
protected:
    QString systemSounds() const { return home.systemDataDir() + u"/sounds/freedesktop/stereo"_s; }
    QString machineSounds() const { return home.machineDataDir() + u"/tovana/sounds"_s; }
    QString userSounds() const { return home.dataHome() + u"/sounds"_s; }

    // Creates the missing parent folders too, so that touching a file is enough to make a sound
    // folder exist. The assertion needs a void function and ends just this helper, not the test
    // that called it.
    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    static void makeFolder(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString(); }

    // Titles are file names without their last suffix, in the order of the group.
    static QStringList titlesOf(const SoundGroup& group)
    {
        QStringList titles;
        for (const SoundEntry& entry : group.entries)
            titles << entry.title;
        return titles;
    }

    tovana::test::ScopedXdgHome home;
};

TEST_F(SoundFolders, NoFoldersGiveNoGroups)
{
    EXPECT_TRUE(soundGroups().isEmpty());
}

TEST_F(SoundFolders, GroupsComeInOrderWithTheirOwnRulesForFolders)
{
    touch(systemSounds() + u"/bell.oga"_s);
    // A folder counts as an entry in the system group and is left out of the other two. Just the
    // last suffix is dropped from a title, so my.chime.aiff becomes my.chime.
    makeFolder(systemSounds() + u"/Alarms"_s);
    touch(machineSounds() + u"/Gong.wav"_s);
    makeFolder(machineSounds() + u"/More"_s);
    touch(userSounds() + u"/my.chime.aiff"_s);
    makeFolder(userSounds() + u"/Drafts"_s);

    const QList<SoundGroup> groups = soundGroups();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].title, u"System Sounds:"_s);
    EXPECT_EQ(titlesOf(groups[0]), (QStringList{u"Alarms"_s, u"bell"_s}));
    EXPECT_EQ(groups[1].title, u"Users Sounds:"_s);
    EXPECT_EQ(titlesOf(groups[1]), QStringList{u"Gong"_s});
    EXPECT_EQ(groups[2].title, u"Your Sounds:"_s);
    EXPECT_EQ(titlesOf(groups[2]), QStringList{u"my.chime"_s});
    EXPECT_EQ(groups[2].entries[0].path, userSounds() + u"/my.chime.aiff"_s);
}

TEST_F(SoundFolders, EntriesAreSortedByNameIgnoringCase)
{
    // Created out of order and in mixed case: sorting by character code would give B, D, a, c.
    for (const char* name : {"c.wav", "B.wav", "a.wav", "D.wav"})
        touch(userSounds() + u'/' + QString::fromLatin1(name));
    const QList<SoundGroup> groups = soundGroups();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(titlesOf(groups[0]), (QStringList{u"a"_s, u"B"_s, u"c"_s, u"D"_s}));
}

TEST_F(SoundFolders, HiddenNamesAreNeverEntriesButStillShowTheGroup)
{
    // A folder with nothing but a hidden file still yields its group, with no entries, while a
    // folder that is really empty yields none. Callers must therefore not take the first entry of
    // a group without checking.
    touch(machineSounds() + u"/.DS_Store"_s);
    touch(userSounds() + u"/.hidden.wav"_s);
    touch(userSounds() + u"/Shown.wav"_s);
    makeFolder(systemSounds()); // empty: no group at all

    const QList<SoundGroup> groups = soundGroups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].title, u"Users Sounds:"_s);
    EXPECT_TRUE(groups[0].entries.isEmpty());
    EXPECT_EQ(groups[1].title, u"Your Sounds:"_s);
    EXPECT_EQ(titlesOf(groups[1]), QStringList{u"Shown"_s});
}

TEST_F(SoundFolders, PathsGoThroughTheResolvedFolder)
{
    const QString real = home.root() + u"/elsewhere/sounds"_s;
    touch(real + u"/Ping.wav"_s);
    // QFile::link does not create the parent folder of the link.
    makeFolder(home.dataHome());
    ASSERT_TRUE(QFile::link(real, userSounds()));

    const QList<SoundGroup> groups = soundGroups();
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups[0].entries.size(), 1);
    // The expected path is made canonical as well, because the temporary root may itself lie
    // behind a symbolic link.
    EXPECT_EQ(groups[0].entries[0].path, QFileInfo(real).canonicalFilePath() + u"/Ping.wav"_s);
}

TEST_F(SoundFolders, UnreadableFilesAreLeftOutOfTheUserGroupOnly)
{
    // Root may read a file whatever its mode, so the locked file would be listed.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which can read a file whatever its permissions";
    touch(userSounds() + u"/Locked.wav"_s);
    touch(userSounds() + u"/Open.wav"_s);
    touch(systemSounds() + u"/Locked.oga"_s);
    // Write permission alone takes the read permission away. The system group still lists its
    // locked file; the user group drops the one it holds.
    QFile::setPermissions(userSounds() + u"/Locked.wav"_s, QFile::WriteOwner);
    QFile::setPermissions(systemSounds() + u"/Locked.oga"_s, QFile::WriteOwner);

    const QList<SoundGroup> groups = soundGroups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(titlesOf(groups[0]), QStringList{u"Locked"_s});
    EXPECT_EQ(titlesOf(groups[1]), QStringList{u"Open"_s});
}

TEST_F(SoundFolders, MenuGetsDisabledTitlesAndEntriesCarryingTheirPaths)
{
    touch(systemSounds() + u"/bell.oga"_s);
    touch(userSounds() + u"/Ping.wav"_s);
    QMenu menu;
    QAction* existing = menu.addAction(u"None"_s);
    QObject target;
    QStringList chosen;

    // The callback receives the chosen item and finds the sound through its data.
    TovanaLoadSounds(&menu, [&chosen](QAction* item) { chosen << item->data().toString(); }, &target);

    const QList<QAction*> items = menu.actions();
    // The item that was there, two titles and one entry for each. The machine-wide folder does not
    // exist, so it adds no title.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], existing);
    const struct {
        const char* title;
        bool enabled;
        QString path;
    } want[] = {
        {"System Sounds:", false, {}},
        {"bell", true, systemSounds() + u"/bell.oga"_s},
        {"Your Sounds:", false, {}},
        {"Ping", true, userSounds() + u"/Ping.wav"_s},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].title);
        // Skips the "None" item that was in the menu before.
        QAction* item = items[i + 1];
        EXPECT_EQ(item->text(), QString::fromUtf8(want[i].title));
        EXPECT_EQ(item->isEnabled(), want[i].enabled);
        EXPECT_EQ(item->data().toString(), want[i].path);
        EXPECT_FALSE(item->isSeparator());
        EXPECT_TRUE(item->shortcut().isEmpty());
        // Owned by the menu, so the items go away with it.
        EXPECT_EQ(item->parent(), &menu);
    }

    items[4]->trigger();
    EXPECT_EQ(chosen, QStringList{userSounds() + u"/Ping.wav"_s});
}

TEST_F(SoundFolders, MenuActionStopsWithItsTarget)
{
    touch(userSounds() + u"/Ping.wav"_s);
    QMenu menu;
    int calls = 0;
    {
        // Destroyed before the item is triggered. The item stays in the menu, but its callback is
        // cut off, which matters when the callback captures something that dies with the target.
        QObject target;
        TovanaLoadSounds(&menu, [&calls](QAction*) { ++calls; }, &target);
    }
    menu.actions().last()->trigger();
    EXPECT_EQ(calls, 0);

    // Without a target the action lives as long as the item.
    TovanaLoadSounds(&menu, [&calls](QAction*) { ++calls; });
    // The second load appended its items after the first ones, so the last item is the new one.
    // The older Ping remains in the menu and stays silent.
    menu.actions().last()->trigger();
    EXPECT_EQ(calls, 1);
}

TEST_F(SoundFolders, PopUpGetsTheSameListAfterItsOwnItems)
{
    touch(machineSounds() + u"/Gong.wav"_s);
    QComboBox popUp;
    popUp.addItem(u"None"_s);
    TovanaLoadSoundInPopUp(&popUp);

    ASSERT_EQ(popUp.count(), 3);
    EXPECT_EQ(popUp.itemText(0), u"None"_s);
    EXPECT_EQ(popUp.itemText(1), u"Users Sounds:"_s);
    // A title has no path, so code that reads the data of the current row must expect an invalid
    // value.
    EXPECT_FALSE(popUp.itemData(1).isValid());
    // QComboBox has no call to disable a single row; that goes through the items of its standard
    // model.
    auto* model = qobject_cast<QStandardItemModel*>(popUp.model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(1)->isEnabled());
    EXPECT_EQ(popUp.itemText(2), u"Gong"_s);
    EXPECT_EQ(popUp.itemData(2).toString(), machineSounds() + u"/Gong.wav"_s);
    EXPECT_TRUE(model->item(2)->isEnabled());
}

TEST_F(SoundFolders, ButtonPopUpIsFilledOnlyWhenItHasAMenu)
{
    touch(userSounds() + u"/Ping.wav"_s);
    QPushButton bare;
    // A button without a menu is left alone, and none is created for it.
    TovanaLoadSoundInPopUp(&bare);
    EXPECT_EQ(bare.menu(), nullptr);

    QPushButton withMenu;
    // The button is made the parent because setMenu does not take ownership of the menu.
    auto* menu = new QMenu(&withMenu);
    withMenu.setMenu(menu);
    TovanaLoadSoundInPopUp(&withMenu);
    // One title and one entry, so the sound is at index 1.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->data().toString(), userSounds() + u"/Ping.wav"_s);
}

} // namespace
