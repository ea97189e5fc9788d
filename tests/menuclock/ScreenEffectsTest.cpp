// The clock menu's "Desktop Screen Effects" submenu: the module list, the
// engine's command line, the processor warning, stopping and the settings.

#include "ClockExtraFixture.h"

#include "ScreenEffectModules.h"
#include "ScreenEffectsMenuSection.h"

#include "menubar/MenuItemTag.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using Answer = tovana::QuestionPanel::Answer;
using Kind = tovana::RecordingDesktopServices::Kind;
using Request = tovana::RecordingDesktopServices::Request;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC);

// Names a shell or a careless parser would take apart.
const QStringList awkwardNames{u"Two Words"_s, u"it's \"quoted\""_s, u"a;rm -rf x"_s, u"-module"_s,
                               u"-window-id 5"_s, u"$(true)`x`"_s};

// A module: a program beside its configuration file.
void addModule(const ScreenEffectFolder& folder, const QString& name, bool withConfiguration = true)
{
    // mkpath also succeeds when the folder exists, so several modules can be added to one folder.
    QDir().mkpath(folder.programs);
    QDir().mkpath(folder.configurations);
    QFile program(QDir(folder.programs).filePath(name));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nexit 0\n");
    program.close();
    // A newly written file has no execute permission; this makes the script a program that can be
    // run.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (withConfiguration) {
        // The pair is matched by name: the program "swirl" belongs to "swirl.xml".
        QFile configuration(QDir(folder.configurations).filePath(name + u".xml"_s));
        ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
        configuration.write("<screensaver/>\n");
    }
}

// The same name in two folders tells listing and lookup apart: the list keeps both entries, while
// the lookup has to settle on one.
TEST(ScreenEffectModules, ListsProgramsWithAConfigurationFolderByFolder)
{
    QTemporaryDir root;
    const ScreenEffectFolder machine{root.filePath(u"m/hacks"_s), root.filePath(u"m/config"_s)};
    const ScreenEffectFolder user{root.filePath(u"u/hacks"_s), root.filePath(u"u/config"_s)};
    addModule(machine, u"swirl"_s);
    addModule(machine, u"galaxy"_s);
    addModule(machine, u"xscreensaver-getimage"_s, false); // a helper, no module
    addModule(user, u"swirl"_s);
    addModule(user, u"Two Words"_s);
    // The middle folder does not exist, so both functions must pass over it and still reach the
    // user's folder.
    const QList<ScreenEffectFolder> folders{machine, {root.filePath(u"missing"_s), root.filePath(u"none"_s)}, user};

    // Names are sorted within each folder, not across them, and capitals come first: "Two Words"
    // precedes "swirl" in the user's part.
    EXPECT_EQ(ScreenEffectModules::list(folders),
              (QStringList{u"galaxy"_s, u"swirl"_s, u"Two Words"_s, u"swirl"_s}));
    // Both folders hold "swirl"; the earlier folder in the list wins.
    EXPECT_EQ(ScreenEffectModules::program(u"swirl"_s, folders), QDir(machine.programs).filePath(u"swirl"_s));
    EXPECT_EQ(ScreenEffectModules::program(u"Two Words"_s, folders), QDir(user.programs).filePath(u"Two Words"_s));

    // Only plain names of modules of these folders.
    for (const QString& name : {u"xscreensaver-getimage"_s, u"../m/hacks/swirl"_s, u"/bin/sh"_s, u"sh"_s, u".."_s,
                                QString(), u"swirl/"_s}) {
        SCOPED_TRACE(name.toStdString());
        // An empty result is the refusal. The helper is in the folder but has no configuration
        // file, and /bin/sh is a program outside the folders.
        EXPECT_FALSE(ScreenEffectModules::program(name, folders));
    }
}

// Round trip between the two halves of the command line: what engineArguments() builds,
// parseEngineArguments() must take apart again without changing the name.
TEST(ScreenEffectModules, TheEngineReadsBackEveryNameItWasGiven)
{
    for (const QString& name : awkwardNames) {
        SCOPED_TRACE(name.toStdString());
        const QStringList arguments = ScreenEffectModules::engineArguments(name);
        // The name is a list element of its own and is never quoted. For the name "-module" the
        // list is -background, -module, -module, and the last element has to be read as a value,
        // not as a second option.
        EXPECT_EQ(arguments, (QStringList{u"-background"_s, u"-module"_s, name}));
        const auto request = ScreenEffectModules::parseEngineArguments(arguments);
        ASSERT_TRUE(request);
        EXPECT_TRUE(request->background);
        EXPECT_EQ(request->module, name);
    }
    // Without -module the line is still valid; the unset module is how the engine learns that no
    // name was given.
    const auto current = ScreenEffectModules::parseEngineArguments({u"-background"_s});
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->module);
    for (const QStringList& bad : {QStringList{u"-module"_s}, QStringList{u"-background"_s, u"-x"_s},
                                   QStringList{u"-module"_s, u"a"_s, u"-module"_s, u"b"_s}}) {
        SCOPED_TRACE(bad.join(u' ').toStdString());
        // Refused in turn: an option without its value, an unknown option, and a module named
        // twice.
        EXPECT_FALSE(ScreenEffectModules::parseEngineArguments(bad));
    }
}

TEST(ScreenEffectWarning, WarnsOnceOnAStrongMachineAndAlwaysOnAWeakOne)
{
    constexpr qint64 MB = 1024 * 1024;
    // Two independent limits decide on later starts: memory of 256 MB or less warns, and so does a
    // speed below 500 MHz. One of them is enough, as 8192 MB at 499 MHz shows. An unknown value
    // does not count as weak, but the first start warns whatever the machine.
    const struct {
        const char* name;
        bool shownOnce;
        std::optional<qint64> memory;
        std::optional<double> speed;
        bool warns;
    } cases[] = {
        {"strong, first time", false, 512 * MB, 1000, true},
        {"strong, later", true, 512 * MB, 1000, false},
        {"256 MB, later", true, 256 * MB, 1000, true},
        {"257 MB, later", true, 257 * MB, 1000, false},
        {"499 MHz, later", true, 8192 * MB, 499, true},
        {"500 MHz, later", true, 8192 * MB, 500, false},
        {"unknown machine, later", true, std::nullopt, std::nullopt, false},
        {"unknown machine, first time", false, std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenEffectsMenuSection::warningNeeded(c.shownOnce, c.memory, c.speed), c.warns);
    }
}

// Loads the clock extra with the awkwardly named modules in the user's folder and finds the
// submenu's items by tag, so the tests trigger them as a click would.
class ScreenEffectsMenuTest : public ClockExtraFixture {
protected:
    // Modules and settings have to be written before the extra is loaded. The bit 0x800 is the
    // 2048 that the first test switches off again through a notification.
    TovanaMenu& load(int itemFlags = 0x400 | 0x800)
    {
        addModule(userFolder(), u"Two Words"_s);
        for (const QString& name : awkwardNames)
            addModule(userFolder(), name);
        suite().setValue(u"MenuItemOptBits"_s, itemFlags);
        EXPECT_TRUE(suite().synchronise().ok());
        return ClockExtraFixture::load(noon);
    }

    ScreenEffectFolder userFolder() const
    {
        // Must be the folder pair the extra searches for the user's own modules; it lies under the
        // test's private data home.
        return {home.dataHome() + u"/xscreensaver/hacks"_s, home.dataHome() + u"/xscreensaver/config"_s};
    }

    // Looked up afresh on each call, since an opening of the menu can remove the item. Null means
    // that the submenu is not there.
    QMenu* effects() const
    {
        QAction* item = tovana::itemWithTag(extra->menu(), TovanaMenu::screenEffectsItemTag);
        return item ? item->menu() : nullptr;
    }
    QAction* item(int tag) const { return effects() ? tovana::itemWithTag(effects(), tag) : nullptr; }
    // Compares the entry's data, which holds the bare module name, rather than its visible text.
    // The submenu must exist, because the start item is used without a check; an unknown name
    // gives null.
    QAction* module(const QString& name) const
    {
        for (QAction* entry : item(ScreenEffectsMenuSection::startItemTag)->menu()->actions())
            if (entry->data().toString() == name)
                return entry;
        return nullptr;
    }

    // Picks the program starts out of all recorded desktop requests, in their order. The record
    // grows over a whole test, so callers compare sizes before and after a step.
    QList<Request> started() const
    {
        QList<Request> programs;
        for (const Request& request : desktop.requests())
            if (request.kind == Kind::StartProgram)
                programs << request;
        return programs;
    }

    // Collects from the fixture's construction on, so clear it before checking what a single step
    // logs.
    tovana::test::LogCapture log;
};

TEST_F(ScreenEffectsMenuTest, SitsBelowTheCalendarItemWithStartStopAndPreferences)
{
    load();
    const QList<QAction*> items = extra->menu()->actions();
    const qsizetype calendar = items.indexOf(tovana::itemWithTag(extra->menu(), TovanaMenu::calendarItemTag));
    // indexOf gives -1 for a missing item; both checks must stop the test before at() is given an
    // index out of range.
    ASSERT_GE(calendar, 0);
    ASSERT_LT(calendar + 1, items.size());
    EXPECT_EQ(tovana::menuTag(items.at(calendar + 1)), TovanaMenu::screenEffectsItemTag);
    EXPECT_EQ(items.at(calendar + 1)->text(), u"Desktop Screen Effects"_s);
    QStringList shown;
    // Each line is the tag followed by the text, so one comparison covers order, tags and wording.
    for (const QAction* entry : effects()->actions())
        shown << u"%1 %2"_s.arg(tovana::menuTag(entry)).arg(entry->text());
    EXPECT_EQ(shown, (QStringList{u"1 Start as Desktop"_s, u"2 Stop"_s, u"3 Screen Effect Preferences"_s}));
    ASSERT_TRUE(module(u"Two Words"_s));
    EXPECT_EQ(tovana::menuTag(module(u"Two Words"_s)), ScreenEffectsMenuSection::moduleItemTag);

    // Switched off: gone at the next opening.
    post(u"TovanaMenuBarPrefsChangeNotification"_s, u"3 2048 0"_s);
    // The menu is brought up to date when it is about to open; emitting the signal does this
    // without putting it on the screen.
    emit extra->menu()->aboutToShow();
    EXPECT_FALSE(tovana::itemWithTag(extra->menu(), TovanaMenu::screenEffectsItemTag));
}

// Names with spaces, quotes and shell characters must reach the engine unchanged, which the
// recorded argument list shows directly.
TEST_F(ScreenEffectsMenuTest, StartsTheEngineWithTheModuleAsOneArgument)
{
    load();
    // With the warning marked as shown, a trigger starts the engine at once instead of putting up
    // a question first.
    suite().setValue(u"WarningEffectOnce"_s, true);
    for (const QString& name : awkwardNames) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(module(name));
        module(name)->trigger();
    }
    QList<Request> expected;
    // One start for each name, in the order of the triggers, with the name as the single third
    // argument.
    for (const QString& name : awkwardNames)
        expected << Request{Kind::StartProgram, extra->screenEffectEngine(), {u"-background"_s, u"-module"_s, name}};
    EXPECT_EQ(started(), expected);
    EXPECT_TRUE(fakes.questions.open().isEmpty());
    // The recorded requests run nothing, so this checks separately that the path leads to a
    // program that can be run.
    EXPECT_TRUE(QFileInfo(extra->screenEffectEngine()).isExecutable()) << extra->screenEffectEngine().toStdString();

    // "Start as Desktop" itself runs the engine's current module.
    item(ScreenEffectsMenuSection::startItemTag)->trigger();
    // No -module here, the form that the engine reads as "no name given".
    EXPECT_EQ(started().last().arguments, QStringList{u"-background"_s});
}

// Follows the warning from the trigger to the answer: the question goes up, the trigger returns,
// and the engine starts only once Yes is given.
TEST_F(ScreenEffectsMenuTest, WarnsThroughAQuestionThatLeavesTheBarRunning)
{
    load();
    constexpr qint64 MB = 1024 * 1024;
    // Each case triggers the module twice. The strong machine warns the first time only; little
    // memory or a slow processor warns both times.
    const struct {
        const char* name;
        qint64 memory;
        double speed;
        bool warnsFirst;
        bool warnsAgain;
    } cases[] = {
        {"512 MB at 1 GHz", 512 * MB, 1000, true, false},
        {"256 MB at 1 GHz", 256 * MB, 1000, true, true},
        {"1 GB at 400 MHz", 1024 * MB, 400, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the state of a machine that has never warned; otherwise the flag stored by the
        // case before would silence the first warning of the next one.
        suite().remove(u"WarningEffectOnce"_s);
        fakes.machine.memory = c.memory;
        fakes.machine.speed = c.speed;
        for (const bool warns : {c.warnsFirst, c.warnsAgain}) {
            // Starts of earlier rounds are still in the record, so only the growth counts.
            const qsizetype before = started().size();
            module(u"Two Words"_s)->trigger();
            // Without a warning the trigger itself must already have started the engine.
            if (!warns) {
                EXPECT_TRUE(fakes.questions.open().isEmpty());
                EXPECT_EQ(started().size(), before + 1);
                continue;
            }
            // Has to hold before first() is called, since the list may be empty.
            ASSERT_EQ(fakes.questions.open().size(), 1);
            const auto& question = fakes.questions.open().first();
            EXPECT_EQ(question.title, u"Two Words"_s);
            EXPECT_EQ(question.yes, u"Continue"_s);
            EXPECT_EQ(question.no, u"Cancel"_s);
            EXPECT_TRUE(question.text.contains(u"processor"_s));
            // Stored before the answer; nothing starts while the question is up.
            EXPECT_EQ(suite().boolean(u"WarningEffectOnce"_s), true);
            EXPECT_EQ(started().size(), before);
            fakes.questions.answer(Answer::Yes);
            EXPECT_EQ(started().size(), before + 1);
        }
    }

    // Cancel starts nothing, and the warning counts as shown all the same.
    suite().remove(u"WarningEffectOnce"_s);
    // A strong machine, so that only the removed flag can bring up the question.
    fakes.machine.memory = 4096 * MB;
    fakes.machine.speed = 2000;
    const qsizetype before = started().size();
    module(u"Two Words"_s)->trigger();
    fakes.questions.answer(Answer::No);
    EXPECT_EQ(started().size(), before);
    EXPECT_EQ(suite().boolean(u"WarningEffectOnce"_s), true);
}

TEST_F(ScreenEffectsMenuTest, StopEndsTheEngineByNameAndPreferencesOpenTheSettings)
{
    load();
    item(ScreenEffectsMenuSection::stopItemTag)->trigger();
    // Only the engine is named, not a module: ending its module is the engine's own task.
    EXPECT_EQ(fakes.processes.terminated, QStringList{u"ScreenSaverEngine"_s});

    // Drops what loading and stopping logged, so that the check below sees the lines of the
    // preferences item alone.
    log.clear();
    item(ScreenEffectsMenuSection::preferencesItemTag)->trigger();
    // The result is empty where the settings program is not installed, and the checks then do not
    // apply.
    const QString settings = QStandardPaths::findExecutable(u"xscreensaver-settings"_s);
    if (!settings.isEmpty()) {
        // The request has no arguments, and it must be the only start, so this also shows that
        // "Stop" started no program.
        const QList<Request> opened{{Kind::StartProgram, settings}};
        EXPECT_EQ(started(), opened);
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    }
}

} // namespace
