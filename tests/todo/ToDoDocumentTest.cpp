#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "ICalendarText.h"
#include "ToDoDocument.h"
#include "ToDoExtraFakes.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingAlertPanel.h"
#include "dialogs/RecordingFilePanel.h"
#include "input/FakeKeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::RecordingFilePanel;

namespace {

// A file that cannot be opened gives empty bytes, so a before-and-after comparison also works for
// a path that does not exist.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file and not the document, so the result shows the order written to disk and includes
// items the window hides.
QStringList uids(const QString& path)
{
    QStringList out;
    for (const ICalComponent& todo : ICalendarText::read(bytesOf(path)).todos)
        out << ToDoItemRecord(todo, nullptr).text(u"UID");
    return out;
}

// Looks at the top level only: these are item names in a plain list, but group names when the list
// is grouped by calendar.
QStringList names(const TreeNode& parent)
{
    QStringList out;
    for (const TreeNodePtr& child : parent.children())
        out << toDoData(child.get())->name();
    return out;
}

// A document on a throw-away home, with recording panels and alerts; the
// fixtures are copied into a folder of the test's own.
class ToDoDocumentTest : public ::testing::Test {
protected:
    // The document's local times follow the clock's zone as well as the process zone set below, so
    // both are Berlin.
    ToDoDocumentTest() { clock.setSystemTimeZone(QTimeZone("Europe/Berlin")); }

    QString copy(const char* fixture, const QString& as = {})
    {
        const QString target = files.filePath(as.isEmpty() ? QString::fromLatin1(fixture) : as);
        // The target name may hold a subfolder, as in lists/work.ics, which QFile::copy would not
        // create.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so an earlier copy of the same name has to go first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(TODO_TESTDATA "/") + QString::fromLatin1(fixture), target));
        // The copy takes over the fixture's permissions; a read-only source tree could otherwise
        // keep the document from writing.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    // The document takes its path from the host setting, so opening a file means storing the path
    // and then reloading. Modifier keys have to be set before this call.
    void open(const QString& path)
    {
        host.setValue(u"vCalPath"_s, path);
        document->reloadCalendar();
    }
    // Answers every load alert (the events warning).
    void answerAlerts()
    {
        // Asks the recorder anew each time round, because an answer removes one alert and may let
        // another open.
        while (!alerts.open().isEmpty())
            alerts.answer(tovana::AlertPanel::Answer::First);
    }
    // The to-do file's path as another process would read it.
    std::optional<QString> storedPath()
    {
        tovana::SettingsStore fresh(store.folder(), clock);
        return fresh.domain(host.name()).string(u"vCalPath"_s);
    }
    TreeNode& root() { return *document->treeData(); }

    // The order of these members matters: the store needs home and clock, host is a domain of the
    // store, and services refers to nearly everything above it. The document comes last, so it is
    // destroyed first, while what it refers to still exists.
    tovana::test::ScopedXdgHome home;
    tovana::test::ScopedTimeZone zone{"Europe/Berlin"};
    tovana::test::LogCapture log;
    QTemporaryDir temporary;
    QDir files{temporary.path()};
    tovana::VirtualClock clock{utc(2024, 3, 5, 9, 0)};
    tovana::SettingsStore store{home.configHome() + u"/tovana/Preferences"_s, clock};
    tovana::SettingsDomain& host = store.domain(u"tovana-menubar"_s);
    tovana::RecordingAlertPanel alerts;
    RecordingFilePanel panels;
    tovana::FakeKeyboardState keyboard;
    std::unique_ptr<tovana::DistributedNotificationCenter> centre = tovana::DistributedNotificationCenter::createInProcess();
    tovana::FakeWorkspaceServices workspace;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingSoundService sound{clock};
    ToDoExtraFakes extra;
    ToDoServices services{clock, host, alerts, panels, keyboard, *centre, workspace, desktop, sound,
                          store.domain(u"com.norvane.Tovana2"_s), extra.clipboard, extra.print,
                          extra.addressBook, extra.defaultApplications};
    // Held by pointer so that a test can end the document early and look at what it left on disk.
    std::unique_ptr<ToDoDocument> document = std::make_unique<ToDoDocument>(services);
};

// No path is stored yet, so the reload makes a blank list and asks where to save it. The list
// counts as changed until a file is chosen, and choosing one writes it at once.
TEST_F(ToDoDocumentTest, TheFirstUseMakesANewListThatTheSavePanelGivesItsFile)
{
    document->reloadCalendar();
    EXPECT_EQ(names(root()), QStringList{u"New To do"_s});
    ASSERT_EQ(panels.panels().size(), 1);
    const RecordingFilePanel::Shown& shown = panels.panels().constFirst();
    EXPECT_EQ(shown.kind, RecordingFilePanel::Kind::Save);
    EXPECT_EQ(shown.request.fileName, u"Tovana To do.ics"_s);
    EXPECT_EQ(shown.request.folder, tovana::Paths::home());
    EXPECT_EQ(shown.request.fileTypes, QStringList{u"ics"_s});
    EXPECT_TRUE(document->dirty());

    // The lists folder does not exist at this point; saving has to create it.
    const QString chosen = files.filePath(u"lists/Mine.ics"_s);
    panels.choose(chosen);
    EXPECT_FALSE(document->dirty());
    EXPECT_EQ(document->currentPath(), chosen);
    EXPECT_EQ(storedPath(), chosen) << "written and synchronised";
    EXPECT_EQ(document->recentFiles().paths(), QStringList{chosen});
    const ICalendarText::Contents written = ICalendarText::read(bytesOf(chosen));
    ASSERT_EQ(written.todos.size(), 1);
    const ToDoItemRecord item(written.todos[0], nullptr);
    EXPECT_EQ(item.text(u"SUMMARY"), u"New To do"_s);
    // The clock stands at 09:00 UTC, which is 10:00 in Berlin in March. The start is written as
    // local time with its zone, the stamp below in UTC.
    EXPECT_EQ(item.value(u"DTSTART"), u"TZID=Europe/Berlin:20240305T100000"_s);
    EXPECT_EQ(item.value(u"DTSTAMP"), u"20240305T090000Z"_s);
    // Without groups, the calendar takes the name of the file, extension included.
    EXPECT_EQ(ToDoItemRecord(written.calendars.value(0), nullptr).text(u"X-WR-CALNAME"), u"Mine.ics"_s);
    EXPECT_TRUE(panels.panels().isEmpty());
}

// Covers a calendar with events only, a text that is no calendar, and a path with no file. In each
// case the path that failed must be forgotten, or the next save would put the blank list over the
// user's file.
TEST_F(ToDoDocumentTest, AFileThatDoesNotLoadIsLeftByteForByteAndTheBlankListAsksForAFileOfItsOwn)
{
    const QString events = copy("events-only.ics");
    const QString text = files.filePath(u"notes.ics"_s);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Shopping: milk, bread\n");
    }
    const struct {
        QString path;
        const char* title;
        const char* message;
    } cases[] = {
        {events, "No to do items in file.", "No To do items found in %1.\nA blank To do item created."},
        {text, "Bad .ics to do file.", "Bad file: %1.\nA blank To do item created."},
        {files.filePath(u"gone.ics"_s), "Bad .ics to do file.", "Bad file: %1.\nA blank To do item created."},
    };
    // One document serves all the cases, so each has to end with no alert and no panel open; the
    // next one expects exactly one of each.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QByteArray before = bytesOf(c.path);
        open(c.path);
        ASSERT_EQ(alerts.open().size(), 1);
        EXPECT_EQ(alerts.open()[0].alert.title, QString::fromLatin1(c.title));
        EXPECT_EQ(alerts.open()[0].alert.message, QString::fromLatin1(c.message).arg(c.path));
        EXPECT_TRUE(alerts.open()[0].sheet);
        EXPECT_TRUE(panels.panels().isEmpty()) << "the blank list comes once the alert is answered";
        alerts.answer(tovana::AlertPanel::Answer::First);

        ASSERT_EQ(panels.panels().size(), 1);
        EXPECT_EQ(panels.panels()[0].request.fileName, u"Tovana To do.ics"_s) << "never the file that did not load";
        panels.cancel();
        EXPECT_FALSE(document->currentPath());
        // The change is accepted although there is no file to write it to; the panel that opens is
        // the way to one.
        EXPECT_TRUE(document->noteChange());
        ASSERT_EQ(panels.panels().size(), 1) << "a change asks for a file again";
        panels.cancel();
        // A direct save is tried as well, and its panel cancelled, before the bytes are compared.
        document->SaveCal();
        panels.cancel();
        EXPECT_EQ(bytesOf(c.path), before);
        EXPECT_TRUE(alerts.open().isEmpty());
    }
}

// A new list must let go of the current path; otherwise the first change to it would overwrite the
// file opened before.
TEST_F(ToDoDocumentTest, ANewListNeverSavesIntoTheFileOpenedBefore)
{
    const QString home = copy("mozilla-floating-language.ics");
    const QByteArray before = bytesOf(home);
    open(home);
    EXPECT_EQ(document->currentPath(), home);
    document->newTodoList();
    ASSERT_EQ(panels.panels().size(), 1);
    EXPECT_EQ(panels.panels()[0].request.fileName, u"Tovana To do.ics"_s);
    // The panel from newTodoList is still open, so this change must not put a second one on top of
    // it.
    EXPECT_TRUE(document->noteChange());
    EXPECT_EQ(panels.panels().size(), 1) << "one panel, however many saves run meanwhile";
    panels.cancel();
    document->SaveCal();
    panels.cancel();
    EXPECT_EQ(bytesOf(home), before);
}

// The file holds three to-dos but the window shows two, because the completed one is hidden. A
// save built from the visible rows would lose it.
TEST_F(ToDoDocumentTest, AHiddenCompletedItemSurvivesAnEditAndItsZoneIsWrittenWithTheItems)
{
    const QString path = copy("apple-vtimezone-crlf.ics");
    open(path);
    ASSERT_EQ(alerts.open().size(), 1);
    // The count includes the hidden completed item, and the events are named because a save will
    // not keep them.
    EXPECT_TRUE(alerts.open()[0].alert.message.startsWith(u"Calendar has 3 to do items, and 2 events.\n\n"_s));
    EXPECT_EQ(alerts.open()[0].alert.title, u"Home"_s);
    answerAlerts();
    EXPECT_EQ(names(root()), (QStringList{u"Renew passport"_s, u"Pay the garden bill"_s}));
    ASSERT_EQ(document->calInfo().size(), 1);
    EXPECT_EQ(document->calInfo()[0].name, u"Home"_s);
    EXPECT_EQ(document->calInfo()[0].description, u"Errands and chores"_s);
    EXPECT_EQ(document->calInfo()[0].count, 3);
    EXPECT_TRUE(document->calInfo()[0].modified.isValid());

    // A rename is written at once, which is why the list is clean again on the next line.
    ASSERT_TRUE(document->setName(*root().firstChild(), u"Renew passport, today"_s));
    EXPECT_FALSE(document->dirty());
    const ICalendarText::Contents written = ICalendarText::read(bytesOf(path));
    ASSERT_EQ(written.todos.size(), 3);
    // The hidden item is still the third in the file and still has its completion time.
    const ToDoItemRecord done(written.todos[2], nullptr);
    EXPECT_EQ(done.text(u"UID"), u"5B2C1A0E-0003-4C4B-9E7A-2F1D8C3A7B01"_s);
    EXPECT_EQ(done.value(u"COMPLETED"), u"20240302T151200Z"_s);
    EXPECT_EQ(ToDoItemRecord(written.todos[0], nullptr).text(u"SUMMARY"), u"Renew passport, today"_s);
    // Checked in the raw bytes because the reader undoes the escaping: a comma in a text is stored
    // with a backslash, and lines end in CRLF.
    EXPECT_TRUE(bytesOf(path).contains("SUMMARY:Renew passport\\, today\r\n"));
    EXPECT_TRUE(written.events.isEmpty()) << "as the load warned";
    ASSERT_EQ(written.timeZones.size(), 1) << "the items name it";
    EXPECT_EQ(ToDoItemRecord(written.timeZones[0], nullptr).text(u"TZID"), u"Europe/Berlin"_s);
    // The calendar was called Home when loaded; a save without groups names it after the file.
    EXPECT_EQ(ToDoItemRecord(written.calendars.value(0), nullptr).text(u"X-WR-CALNAME"),
              u"apple-vtimezone-crlf.ics"_s);
}

// With grouping on, each top-level group belongs to the file it came from. An edit inside a group
// rewrites that file, and a move between groups has to rewrite both.
TEST_F(ToDoDocumentTest, AMergeWritesEachGroupBackToItsOwnFile)
{
    document->setPrefsFlag(0xD00 | ToDoDocument::groupByCalendar);
    const QString home = copy("apple-vtimezone-crlf.ics");
    const QString work = copy("mozilla-floating-language.ics");
    open(home);
    answerAlerts();
    // Alt turns the next load into a merge. It is released straight afterwards so that nothing
    // later is taken for one.
    keyboard.set(Qt::AltModifier);
    open(work);
    keyboard.set(Qt::NoModifier);
    ASSERT_EQ(names(root()), (QStringList{u"Home"_s, u"Work"_s}));
    EXPECT_EQ(document->currentPath(), work);
    // Both lists are taken before any edit and serve as the expected order for the rest of the
    // test: three items in Home, two in Work.
    const QStringList homeItems = uids(home);
    const QStringList workItems = uids(work);

    TreeNode& homeGroup = *root().childAtIndex(0);
    TreeNode& workGroup = *root().childAtIndex(1);
    ASSERT_TRUE(document->setName(*homeGroup.firstChild(), u"Renew passport soon"_s));
    EXPECT_EQ(uids(home), homeItems) << "the completed item stays too";
    EXPECT_EQ(uids(work), workItems);

    const TreeNodePtr moved = homeGroup.firstChild();
    // The first Home item goes to the end of Work, so Home keeps its items 1 and 2, and Work has
    // its own two followed by Home's item 0.
    ASSERT_TRUE(document->moveNodes({moved}, workGroup, workGroup.numberOfChildren()));
    EXPECT_EQ(uids(home), (QStringList{homeItems[1], homeItems[2]}));
    EXPECT_EQ(uids(work), (QStringList{workItems[0], workItems[1], homeItems[0]}));
    const ICalendarText::Contents workFile = ICalendarText::read(bytesOf(work));
    ASSERT_EQ(workFile.timeZones.size(), 1) << "the moved item's zone goes with it";
    EXPECT_EQ(ToDoItemRecord(workFile.todos[2], nullptr).value(u"DTSTART"), u"TZID=Europe/Berlin:20240310T090000"_s);
    // In a grouped save the calendar carries the group's name, not the file's.
    EXPECT_EQ(ToDoItemRecord(workFile.calendars.value(0), nullptr).text(u"X-WR-CALNAME"), u"Work"_s);

    // Save As asks for each group in turn.
    document->SaveAsCalList();
    // The panels come one after another: Work's opens only once Home's has been answered.
    ASSERT_EQ(panels.panels().size(), 1);
    EXPECT_EQ(panels.panels()[0].request.fileName, u"Home.ics"_s);
    const QString copyOfHome = files.filePath(u"Home copy.ics"_s);
    panels.choose(copyOfHome);
    ASSERT_EQ(panels.panels().size(), 1);
    EXPECT_EQ(panels.panels()[0].request.fileName, u"Work.ics"_s);
    panels.cancel();
    EXPECT_EQ(uids(copyOfHome), uids(home));
    // Home now holds items 1 and 2, and 2 is the hidden completed one, so deleting the first child
    // leaves only item 2 in the new file. The old file must stay as it was.
    ASSERT_TRUE(document->deleteNodes({homeGroup.firstChild()}));
    EXPECT_EQ(uids(copyOfHome), QStringList{homeItems[2]}) << "the group now belongs to its new file";
    EXPECT_EQ(uids(home), (QStringList{homeItems[1], homeItems[2]}));
}

// Three items and two items make one list of five. Without groups there is a single target, the
// file opened last, so the first file's items are copied there and the first file is not
// rewritten.
TEST_F(ToDoDocumentTest, AMergeWithoutGroupsGoesIntoTheFileOpenedLastAndLeavesTheFirstAsItWas)
{
    const QString first = copy("latin1.ics");
    const QString second = copy("mozilla-floating-language.ics");
    const QByteArray firstBefore = bytesOf(first);
    open(first);
    keyboard.set(Qt::AltModifier);
    open(second);
    keyboard.set(Qt::NoModifier);
    EXPECT_EQ(root().numberOfChildren(), 5);
    EXPECT_EQ(document->calInfo().size(), 2);
    EXPECT_EQ(document->currentPath(), second);
    ASSERT_TRUE(document->noteChange());
    EXPECT_EQ(uids(second).size(), 5);
    EXPECT_EQ(bytesOf(first), firstBefore);
}

// If the line break went out raw, the rest of the text would stand on a line of its own and end
// the calendar early.
TEST_F(ToDoDocumentTest, ATextThatLooksLikeTheEndOfTheFileIsOneItem)
{
    const QString path = copy("mozilla-floating-language.ics");
    open(path);
    const QString hostile = u"x\nEND:VCALENDAR"_s;
    ASSERT_TRUE(document->insertNewItem(hostile, root(), root().numberOfChildren()));
    const ICalendarText::Contents written = ICalendarText::read(bytesOf(path));
    ASSERT_EQ(written.todos.size(), 3);
    EXPECT_EQ(ToDoItemRecord(written.todos[2], nullptr).text(u"SUMMARY"), hostile);
    // One match is inside the escaped summary, the other is the real closing line.
    EXPECT_EQ(bytesOf(path).count("END:VCALENDAR"), 2);

    // Loading again shows that the escaped text comes back with its line break.
    document->reloadCalendar();
    EXPECT_EQ(names(root()).constLast(), hostile);
}

TEST_F(ToDoDocumentTest, AFailedWriteAlertsAndKeepsTheListChangedUntilAWriteSucceeds)
{
    const QString path = copy("mozilla-floating-language.ics", u"lists/work.ics"_s);
    open(path);
    // The folder goes, and a plain file takes its name.
    ASSERT_TRUE(QDir(files.filePath(u"lists"_s)).removeRecursively());
    {
        // Removing the folder alone would not make the write fail, since saving creates missing
        // folders. A plain file of the same name prevents that.
        QFile blocker(files.filePath(u"lists"_s));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The rename itself succeeds; only the write fails, so the new name stays in the list.
    ASSERT_TRUE(document->setName(*root().firstChild(), u"Renamed"_s));
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open()[0].alert.title, u"Error writing file"_s);
    EXPECT_EQ(alerts.open()[0].alert.message, u"Unable to write: %1\nTo do list not saved."_s.arg(path));
    EXPECT_EQ(alerts.open()[0].alert.first, u"OK"_s);
    // Unlike the load alerts, this one is not attached to the window as a sheet.
    EXPECT_FALSE(alerts.open()[0].sheet);
    EXPECT_TRUE(document->dirty());
    EXPECT_EQ(toDoData(root().firstChild().get())->name(), u"Renamed"_s);
    EXPECT_TRUE(log.containsPart(u"Error writting file: "_s + path));
    alerts.answer(tovana::AlertPanel::Answer::First);

    // Once the blocking file is gone, the next change can create the folder again and write the
    // name that was kept.
    ASSERT_TRUE(QFile::remove(files.filePath(u"lists"_s)));
    ASSERT_TRUE(document->noteChange());
    EXPECT_FALSE(document->dirty());
    EXPECT_TRUE(alerts.open().isEmpty());
    EXPECT_EQ(ToDoItemRecord(ICalendarText::read(bytesOf(path)).todos.value(0), nullptr).text(u"SUMMARY"),
              u"Renamed"_s);
}

// Traced by index: moving the first of three to the end turns 0, 1, 2 into 1, 2, 0, and deleting
// the child at index 1 then leaves 1, 0. The target index counts the children before the move.
TEST_F(ToDoDocumentTest, EveryMoveAndDeletionIsWritten)
{
    const QString path = copy("latin1.ics");
    open(path);
    ASSERT_EQ(uids(path).size(), 3);
    const QStringList before = uids(path);
    ASSERT_TRUE(document->moveNodes({root().firstChild()}, root(), root().numberOfChildren()));
    EXPECT_EQ(uids(path), (QStringList{before[1], before[2], before[0]}));
    ASSERT_TRUE(document->deleteNodes({root().childAtIndex(1)}));
    EXPECT_EQ(uids(path), (QStringList{before[1], before[0]}));
    EXPECT_EQ(document->sortType(), 0);
    // What was Latin-1 is UTF-8 now.
    EXPECT_TRUE(bytesOf(path).contains("SUMMARY:R\xC3\xA9parer la fen\xC3\xAAtre de l'\xC3\xA9l\xC3\xA8ve\r\n"));
}

// The newest file stands last. Opening first, then second, then first again moves it to the end
// without a duplicate and gives second, first.
TEST_F(ToDoDocumentTest, TheRecentFilesAreKeptInTheHostSettings)
{
    const QString first = copy("latin1.ics");
    const QString second = copy("utf16-bom.ics");
    open(first);
    open(second);
    document->openRecent(first);
    EXPECT_EQ(document->currentPath(), first);
    // A file that has gone stays in the list but is disabled, and its tool tip says why in place
    // of the path.
    ASSERT_TRUE(QFile::remove(second));
    const QList<ToDoRecentFiles::Item> items = document->recentFiles().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].title, u"utf16-bom"_s);
    EXPECT_FALSE(items[0].enabled);
    EXPECT_EQ(items[0].toolTip, u"file missing"_s);
    EXPECT_EQ(items[1].title, u"latin1"_s);
    EXPECT_TRUE(items[1].enabled);
    EXPECT_EQ(items[1].toolTip, first);

    // The document goes before the settings are read through a new store, so the list found there
    // is the one that lasts on disk.
    document.reset();
    tovana::SettingsStore fresh(store.folder(), clock);
    EXPECT_EQ(fresh.domain(host.name()).array(u"vCalRecent"_s), (QVariantList{second, first}));
    ToDoRecentFiles again(fresh.domain(host.name()));
    again.loadRecentMenu();
    EXPECT_EQ(again.paths(), (QStringList{second, first}));
    again.clearRecent();
    EXPECT_TRUE(again.paths().isEmpty());
}

// The hiding bit is taken out of the flags while an alert or a panel is open. Here the two
// overlap, so answering the alert must not bring it back; only the end of the open panel does.
TEST_F(ToDoDocumentTest, TheOpenPanelOpensAFileAndHidingComesBackOnlyAfterTheLastSheet)
{
    const int hides = 0xD00 | ToDoDocument::hideWhenInactive;
    document->setPrefsFlag(hides);
    open(copy("apple-vtimezone-crlf.ics"));
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(document->prefsFlag(), 0xD00);
    document->vCalOpen();
    ASSERT_EQ(panels.panels().size(), 1);
    EXPECT_EQ(panels.panels()[0].kind, RecordingFilePanel::Kind::Open);
    EXPECT_EQ(panels.panels()[0].request.prompt, u"Open"_s);
    answerAlerts();
    EXPECT_EQ(document->prefsFlag(), 0xD00) << "the open panel is still up";
    const QString other = copy("latin1.ics");
    // This file loads without an alert, so no further sheet holds the hiding bit back.
    panels.choose(other);
    EXPECT_EQ(document->prefsFlag(), hides);
    EXPECT_EQ(storedPath(), other);
    EXPECT_EQ(document->currentPath(), other);
    EXPECT_EQ(root().numberOfChildren(), 3);
    EXPECT_EQ(document->windowTitle(), u"latin1.ics"_s);
}

} // namespace
