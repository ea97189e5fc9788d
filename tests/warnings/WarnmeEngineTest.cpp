// The alarm window's engine and controller on the virtual clock with the
// recording fakes: sound repeats, speech, the text of the window, opening,
// snooze, customise and help.

#include "WarningsFixture.h"

#include "AlarmSoundRepeater.h"
#include "WarnmeEngine.h"
#include "WarnmeWindow.h"

#include <QColor>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::RecordingDesktopServices;
using tovana::test::NotificationRecorder;

namespace {

// Fires alarm records at the engine and its controller and then reads what the fakes recorded:
// plays, spoken texts, opened paths and posted notifications. Time stands still between calls to
// clock.advance(), and a started sound runs until a test finishes it or the engine stops it, so
// each test plays the part of the sound player itself. Tests that use the fixture's controller
// call make() first. Settings take effect at the next alarm, even when they change after make().
// The fakes gather their records over a whole test, so loops note a starting count or build new
// ones.
AlarmRecord soundAlarm(const QString& path, int repeats)
{
    return {{u"RepeatEventType"_s, 7}, {u"CustomSoundPath"_s, path}, {u"TimerPlaySoundxTimes"_s, repeats}};
}

// Builds a one-shot alarm that shows its texts. Without a valid due time the warnmeat key is left
// out, and such an alarm cannot count as missed while sleeping.
AlarmRecord shownAlarm(const QString& title, const QString& message, const QDateTime& due = {})
{
    AlarmRecord record{{u"RepeatEventType"_s, 7}, {u"TimerShowDialog"_s, true}, {u"TimerTitle"_s, title},
                       {u"TimerMessages"_s, message}};
    if (due.isValid())
        record.insert(u"warnmeat"_s, due);
    return record;
}

using SoundRepeats = WarningsFixture;

// The repeat count comes on top of the first play, so 0 repeats give one play and 2 give three.
// The quarter second runs from the end of a play and not from its start: a play ending at 1.5 s is
// followed by one starting at 1.75 s.
TEST_F(SoundRepeats, PlayOnceAndThenTheRepeatsEachAQuarterSecondAfterThePreviousEnd)
{
    make();
    for (const int repeats : {0, 2}) {
        SCOPED_TRACE(repeats);
        // The fake keeps the plays of the earlier round, so this round's begin at this index.
        const qsizetype before = sounds.plays().size();
        fire(soundAlarm(bell, repeats));
        QList<QDateTime> ends;
        // Five rounds are more than the three plays expected at most, so a surplus play would be
        // finished here and counted below.
        for (int played = 0; played < 5; ++played) {
            clock.advance(1500ms); // the file plays
            // finish() returning false means that no play of the bell is running, so the repeats
            // are over.
            if (!sounds.finish(bell, true))
                break;
            ends << clock.now();
            // Longer than the 250 ms pause on purpose: the next play starts in the middle of this
            // step, and its recorded start has to show the exact moment.
            clock.advance(1s);
        }
        const QList<tovana::RecordingSoundService::Play> plays = sounds.plays().mid(before);
        ASSERT_EQ(plays.size(), 1 + repeats);
        for (qsizetype i = 1; i < plays.size(); ++i)
            EXPECT_EQ(plays[i].startedAt, ends[i - 1].addMSecs(250)) << "play " << i;
        EXPECT_TRUE(sounds.runningPaths().isEmpty());
    }
}

TEST_F(SoundRepeats, ANewAlarmPlaysOnlyItsOwnSoundOneAtATime)
{
    make();
    const struct {
        const char* name;
        bool whilePlaying; // else while the next repeat waits
    } cases[] = {{"arriving while the sound plays", true}, {"arriving between two plays", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = sounds.plays().size();
        fire(soundAlarm(bell, 5));
        clock.advance(1s);
        // In this case the bell ends by itself and its next repeat is already on a timer. The new
        // alarm must cancel that timer, since there is no running sound to stop.
        if (!c.whilePlaying) {
            ASSERT_TRUE(sounds.finish(bell, true));
            clock.advance(100ms); // the repeat is due 150 ms later
        }
        fire(soundAlarm(chime, 1));
        EXPECT_EQ(sounds.runningPaths(), QStringList{chime});
        // Six seconds leave ample time for a left-over bell repeat to start. The chime is over
        // after two plays, so the later calls to finish() find nothing, and their result is
        // ignored.
        for (int round = 0; round < 6; ++round) {
            clock.advance(1s);
            EXPECT_LE(sounds.runningPaths().size(), 1);
            sounds.finish(chime, true);
        }
        QStringList paths = sounds.playedPaths().mid(before);
        // The bell appears once in both cases: either its first play was cut off, or its second
        // never began.
        EXPECT_EQ(paths, (QStringList{bell, chime, chime})) << "no stray repeat of the first alarm";
        if (c.whilePlaying) {
            EXPECT_TRUE(sounds.plays()[before].stopped) << "the first alarm's sound was cut off";
        }
    }
}

TEST_F(SoundRepeats, AFileThatCannotBePlayedEndsTheRepeats)
{
    make();
    {
        SCOPED_TRACE("a missing file");
        fire(soundAlarm(u"/sounds/gone.aiff"_s, 3));
        // Long enough for the three repeats to come due if the missing file had not ended them.
        clock.advance(10s);
        EXPECT_TRUE(sounds.plays().isEmpty());
        EXPECT_TRUE(log.contains(u"failed to play: /sounds/gone.aiff"_s));
        EXPECT_EQ(controller->engine().sound().repeatsLeft(), 0);
    }
    {
        SCOPED_TRACE("a play the player gives up on");
        // Without clearing, lines from the missing file could be mistaken for this block's.
        log.clear();
        fire(soundAlarm(bell, 3));
        clock.advance(1s);
        // The false reports that the play went wrong. It has to end the series at once, although
        // three repeats were still to come.
        ASSERT_TRUE(sounds.finish(bell, false));
        clock.advance(10s);
        EXPECT_EQ(sounds.playedPaths(), QStringList{bell}) << "a failed play is not counted as played";
        EXPECT_TRUE(log.contains(u"failed to play: %1"_s.arg(bell)));
    }
}

TEST_F(SoundRepeats, AnAlarmWithoutASoundPlaysNothingAndSaysNothingAboutIt)
{
    make();
    // Two repeats are asked for, yet an empty path must neither start a play nor be logged as a
    // failed one.
    fire(soundAlarm(u""_s, 2));
    clock.advance(5s);
    EXPECT_TRUE(sounds.plays().isEmpty());
    EXPECT_FALSE(log.containsPart(u"sound"_s)) << log.lines().join(u'\n').toStdString();
}

TEST_F(SoundRepeats, ClosingTheWindowStopsTheSoundAndItsRepeatsAndEndsTheApplication)
{
    make();
    bool terminated = false;
    QObject::connect(controller.get(), &WarnmeWinController::terminateRequested, [&] { terminated = true; });
    // The alarm has to be a shown one, because closing its window is what sets off the rest.
    AlarmRecord record = shownAlarm(u"Tea"_s, u"is ready"_s);
    record.insert(u"CustomSoundPath"_s, bell);
    record.insert(u"TimerPlaySoundxTimes"_s, 4);
    fire(record);
    ASSERT_NE(controller->window(), nullptr);
    controller->window()->close();
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(sounds.runningPaths().isEmpty());
    // Time goes on after the close to show that no repeat timer is left behind: the bell's first
    // play must remain the only one.
    clock.advance(10s);
    EXPECT_EQ(sounds.playedPaths(), QStringList{bell});
}

using WarnmeSpeech = WarningsFixture;

TEST_F(WarnmeSpeech, SpeaksTheTitleAndTheMessageWhenTheAlarmAsks)
{
    make();
    AlarmRecord record{{u"RepeatEventType"_s, 7}, {u"TimerTitle"_s, u"Thé"_s}, {u"TimerMessages"_s, u"à 7 h"_s}};
    // This first alarm has texts but no TSpeakAlarm key and must stay silent, so the single text
    // checked below comes from the second.
    fire(record);
    EXPECT_TRUE(speech.spoken().isEmpty());
    record.insert(u"TSpeakAlarm"_s, true);
    fire(record);
    EXPECT_EQ(speech.texts(), QStringList{u"\n Thé\nà 7 h\n"_s});
    EXPECT_EQ(controller->window(), nullptr) << "a spoken alarm alone shows no window";
}

using WarnmeText = WarningsFixture;

TEST_F(WarnmeText, TwoAlarmsPileUpWithTheirHeadersAndClearEmptiesTheText)
{
    settings.setValue(u"CustomDate"_s, u"%Y-%m-%d"_s);
    settings.setValue(u"CustomTime"_s, u"%H:%M %Z"_s);
    make();
    fire(shownAlarm(u"Tea"_s, u"is ready"_s));
    clock.advance(60s);
    fire(shownAlarm(u"Cake"_s, u"is baked"_s));
    const WarnmeEngine& engine = controller->engine();
    // A header brings its own newline in front, which is what separates "is ready" from the second
    // alarm. A message adds none after itself, so the text ends at "is baked".
    EXPECT_EQ(engine.plainText(), u"\n2024-03-01 07:30 UTC: Tea\nis ready\n2024-03-01 07:31 UTC: Cake\nis baked"_s);
    EXPECT_EQ(engine.windowTitle(), u"Cake"_s) << "the window's title follows the latest alarm";
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_EQ(controller->window()->messageText(), engine.plainText()) << "the window shows the engine's text";

    controller->clearAllMsg();
    EXPECT_TRUE(engine.plainText().isEmpty());
    EXPECT_TRUE(controller->window()->messageText().isEmpty());
}

TEST_F(WarnmeText, WithoutAnyTitleTheHeaderIsTheDateLineAloneAndTheWindowKeepsItsTitle)
{
    settings.setValue(u"CustomDate"_s, u"%d"_s);
    settings.setValue(u"CustomTime"_s, u"%H:%M"_s);
    make();
    fire(shownAlarm(u"Tea"_s, u"x"_s));
    // This alarm brings neither text and the settings have none either, so the header shrinks to
    // the date line and nothing follows it. An absent title must not blank the window's title,
    // which stays "Tea".
    fire(AlarmRecord{{u"RepeatEventType"_s, 7}, {u"TimerShowDialog"_s, true}});
    EXPECT_TRUE(controller->engine().plainText().endsWith(u"x\n01 07:30\n"_s)) << "no message and no title";
    EXPECT_EQ(controller->window()->windowTitle(), u"Tea"_s);

    // The settings' texts stand in for an alarm that brings none.
    settings.setValue(u"TimerTitle"_s, u"Settings title"_s);
    // The engine is already running when these two settings change, so the next alarm must read
    // them afresh.
    settings.setValue(u"TimerMessages"_s, u"Settings message"_s);
    fire(AlarmRecord{{u"RepeatEventType"_s, 7}, {u"TimerShowDialog"_s, true}});
    EXPECT_TRUE(controller->engine().plainText().endsWith(u"\n01 07:30: Settings title\nSettings message"_s));
    EXPECT_EQ(controller->window()->windowTitle(), u"Settings title"_s);
}

TEST_F(WarnmeText, TheHeaderAndTheMessageTakeTheirColoursFromTheSettings)
{
    settings.setValue(u"CustomDate"_s, u"%d"_s);
    settings.setValue(u"CustomTime"_s, u"%H"_s);
    make();
    // Runs pile up over alarms like the text does, so this returns just the ones that the given
    // alarm added.
    const auto runsOf = [&](const AlarmRecord& record) {
        const qsizetype before = controller->engine().runs().size();
        fire(record);
        return controller->engine().runs().mid(before);
    };
    using Font = WarnmeEngine::Font;
    const QColor white = QColor::fromRgbF(1, 1, 1);
    const QColor grey = QColor::fromRgbF(0.667f, 0.667f, 0.667f);
    // The header is split into three runs so that the date and time can have a colour of their
    // own: a newline, "01 07", then ": Tea" with its newline. The message follows as a fourth.
    EXPECT_EQ(runsOf(shownAlarm(u"Tea"_s, u"hot"_s)),
              (QList<WarnmeEngine::Run>{{u"\n"_s, Font::Header, QColor::fromRgbF(0, 0, 1), white},
                                        {u"01 07"_s, Font::Header, QColor::fromRgbF(1, 0, 0), grey},
                                        {u": Tea\n"_s, Font::Header, QColor::fromRgbF(0, 0, 1), grey},
                                        {u"hot"_s, Font::Message, QColor::fromRgbF(0, 0, 0), white}}))
        << "the defaults";

    // The first three bracketed numbers are read as red, green and blue. This setting colours the
    // whole "01 07" run, the day as well as the hour.
    settings.setValue(u"TextColorTime"_s, u"[0.1] [0.2] [0.3] [1.0]"_s);
    settings.setValue(u"TextColorDate"_s, u"[0.4] [0.4] [0.4] [1.0]"_s); // the header's when it has none of its own
    settings.setValue(u"warnmeHeaderBGColor"_s, u"[1.0] [1.0] [0.0] [1.0]"_s);
    settings.setValue(u"warnmeTextColor"_s, u"[0.0] [0.5] [0.0] [1.0]"_s);
    settings.setValue(u"warnmeTextBGColor"_s, u"[0.9] [0.9] [0.9] [1.0]"_s);
    const QColor yellow = QColor::fromRgbF(1, 1, 0);
    // The leading newline stays on white although both background settings have changed; the
    // header's yellow begins with the date.
    EXPECT_EQ(runsOf(shownAlarm(u"Tea"_s, u"hot"_s)),
              (QList<WarnmeEngine::Run>{{u"\n"_s, Font::Header, QColor::fromRgbF(0.4f, 0.4f, 0.4f), white},
                                        {u"01 07"_s, Font::Header, QColor::fromRgbF(0.1f, 0.2f, 0.3f), yellow},
                                        {u": Tea\n"_s, Font::Header, QColor::fromRgbF(0.4f, 0.4f, 0.4f), yellow},
                                        {u"hot"_s, Font::Message, QColor::fromRgbF(0, 0.5f, 0),
                                         QColor::fromRgbF(0.9f, 0.9f, 0.9f)}}));
}

TEST_F(WarnmeText, ALateTimedAlarmSaysItWasMissedWhileSleeping)
{
    make();
    // Ten seconds before the virtual clock's 07:30:00. The clock is not advanced in this test, so
    // the time holds for the whole table.
    const QString missed = u"(while sleeping alarm missed at 2024-03-01 07:29:50 +0000)"_s;
    const struct {
        const char* name;
        int kind;
        int lateSeconds;
        bool says;
    } cases[] = {
        {"handed over 10 s late after a wake", 7, 10, true},
        {"3 s late", 7, 3, false},
        {"the wake alarm itself", -1, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts and log lines pile up, so without clearing, the first case's missed line would
        // still be found in the later ones.
        controller->clearAllMsg();
        log.clear();
        AlarmRecord record = shownAlarm(u"Tea"_s, u"is ready"_s, clock.now().addSecs(-c.lateSeconds));
        // Replaces the kind 7 set by shownAlarm. With -1 the wake alarm is just as late as the
        // first case but must not be reported.
        record.insert(u"RepeatEventType"_s, c.kind);
        fire(record);
        const QString text = controller->engine().plainText();
        EXPECT_EQ(text.contains(u"\n(while sleeping alarm missed at "_s), c.says) << text.toStdString();
        if (c.says) {
            EXPECT_TRUE(text.endsWith(u"is ready\n"_s + missed + u" \n"_s)) << text.toStdString();
            EXPECT_TRUE(log.contains(u"in the past - 2024-03-01 07:29:50 +0000"_s));
        }
    }
}

using WarnmeOpening = WarningsFixture;

// What each kind of open path reaches, and the error line a refusal leaves.
TEST_F(WarnmeOpening, OpensAddressesFilesAndBundlesAndWritesTheErrorLineForTheRest)
{
    const QString folder = QDir(scratch.path()).canonicalPath();
    const QString bundle = mainBundlePath + u"/Contents/Resources/TovanaWarnings.app"_s;
    using Kind = RecordingDesktopServices::Kind;
    const struct {
        const char* name;
        QString path;
        QList<RecordingDesktopServices::Request> desktopRequests;
        QStringList started;
        QString errorLine;
    } cases[] = {
        {"a web address", u"https://example.com/tea"_s, {{Kind::OpenAddress, u"https://example.com/tea"_s}}, {}, {}},
        {"a file", folder + u"/notes.txt"_s, {{Kind::Open, folder + u"/notes.txt"_s}}, {}, {}},
        {"a file in the home folder", u"~/notes.txt"_s, {{Kind::Open, QDir::homePath() + u"/notes.txt"_s}}, {}, {}},
        {"an application bundle", bundle, {}, {bundle}, {}},
        {"a path that names a scheme with one slash", u"ftp:/x"_s, {}, {}, u"Error opening: ftp:/x"_s},
        {"an ftp address", u"ftp://example.com/f"_s, {}, {}, u"Error opening URL: ftp://example.com/f"_s},
    };
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New fakes for each case let the request lists be compared whole, with nothing left from
        // the case before.
        RecordingDesktopServices fresh;
        tovana::FakeWorkspaceServices freshWorkspace;
        const tovana::Bundle noStrings;
        WarnmeEngine engine(servicesWith(fresh, freshWorkspace, noStrings), noStrings);
        AlarmRecord record{{u"RepeatEventType"_s, 7}, {u"TimerOpenThis"_s, true}, {u"TimerOpenThisPath"_s, c.path}};
        engine.newWarnme(record);
        EXPECT_EQ(fresh.requests(), c.desktopRequests);
        EXPECT_EQ(freshWorkspace.opened, c.started);
        // The record does not ask for the dialog, so no header or message is written, and a
        // refusal's error line is all the text there is. A refused address is worded "Error
        // opening URL:", a bad path "Error opening:".
        EXPECT_EQ(engine.plainText(), c.errorLine.isEmpty() ? QString() : u"\n"_s + c.errorLine);

        // The same alarm with opening off opens nothing.
        record.insert(u"TimerOpenThis"_s, false);
        engine.newWarnme(record);
        // The same engine handled both alarms, so an unchanged count means that the second one
        // opened nothing.
        EXPECT_EQ(fresh.requests().size(), c.desktopRequests.size());
    }
}

TEST_F(WarnmeOpening, AnAlarmWhoseDocumentCannotBeOpenedGoesOnWithItsSound)
{
    make();
    // The path below is well formed and passes the planning; it is the desktop that turns it down.
    // This covers a failure at the moment of opening, unlike the refusals in the table above.
    desktop.failWith(u"refused"_s);
    AlarmRecord record = shownAlarm(u"Tea"_s, u"is ready"_s);
    record.insert(u"TimerOpenThis"_s, true);
    record.insert(u"TimerOpenThisPath"_s, u"/nowhere/tea.txt"_s);
    record.insert(u"CustomSoundPath"_s, bell);
    fire(record);
    // The error line comes after the message, which shows that the texts are written before the
    // opening is tried.
    EXPECT_TRUE(controller->engine().plainText().endsWith(u"is ready\nError opening: /nowhere/tea.txt"_s));
    EXPECT_TRUE(log.contains(u"Error opening: /nowhere/tea.txt"_s));
    EXPECT_EQ(sounds.runningPaths(), QStringList{bell});
}

using WarnmeCommands = WarningsFixture;

TEST_F(WarnmeCommands, SnoozePostsAOneShotAlarmThatManySecondsFromNow)
{
    settings.setValue(u"TimerTitle"_s, u"Break"_s);
    make();
    NotificationRecorder posted(*centre, u"Tovana-WarnmeAtdateNotification"_s);
    // Moves the clock off its starting time, so the expected 07:35:42 is 07:30:42 plus 300 s and
    // proves that the snooze counts from the call.
    clock.advance(42s);
    controller->snooze(300);
    ASSERT_TRUE(posted.waitForCount(1));
    const tovana::Notification& notification = posted.notifications().constFirst();
    // The alarm travels in userInfo alone; the notification's object stays empty.
    EXPECT_TRUE(notification.object.isNone());
    const AlarmRecord record = notification.userInfo.toMap();
    EXPECT_EQ(alarmFireDate(record), utc(2024, 3, 1, 7, 35, 42));
    EXPECT_EQ(alarmRepeatType(record), 7);
    EXPECT_EQ(alarmText(record, AlarmKey::TimerTitle), u"Break"_s);
}

// "Customize..." waits for the main application on timers: the alarm's
// sound repeats on meanwhile, and the request goes out half a second after
// the wait ends, however it ends.
TEST_F(WarnmeCommands, CustomizeBringsUpTheAlarmPreferencesWithoutHoldingUpTheWindow)
{
    enum class Main { Running, StartsAndAnnounces, NeverAnnounces, CannotStart };
    const struct {
        const char* name;
        Main main;
        QStringList opened;
        QStringList activated;
        // The half second is part of these times: 3500 ms is the announcement at 3 s plus 500 ms,
        // and 50500 ms is a wait given up after 50 s plus 500 ms. A running application and a
        // failed start need no wait, leaving 500 ms.
        std::chrono::milliseconds waitUntilAsked; // from the click
    } cases[] = {
        {"the main application runs", Main::Running, {}, {u"Tovana 2 (front)"_s}, 500ms},
        {"it is started and announces itself after 3 s", Main::StartsAndAnnounces, {u"Tovana 2.app"_s}, {}, 3500ms},
        {"it never announces itself", Main::NeverAnnounces, {u"Tovana 2.app"_s}, {}, 50500ms},
        {"it cannot be started", Main::CannotStart, {u"Tovana 2.app"_s}, {}, 500ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tovana::FakeWorkspaceServices fresh;
        WarnmeWinController scopedController(servicesWith(desktop, fresh, ownBundle));
        scopedController.awakeFromNib();
        if (c.main == Main::Running)
            fresh.addRunning(u"Tovana 2"_s);
        if (c.main == Main::CannotStart)
            fresh.refusal = u"no such program"_s;
        NotificationRecorder asked(*centre, u"TovanaOpen-TimerPrefsNotification"_s);
        // With steps of 250 ms the longest wait uses about two hundred plays, so a thousand
        // repeats cannot run out before the request is sent.
        fire(soundAlarm(bell, 1000));

        const QDateTime clicked = clock.now();
        scopedController.customize();
        settle();
        QStringList opened;
        for (const QString& path : fresh.opened)
            opened << QFileInfo(path).fileName();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(fresh.activated, c.activated);

        const qsizetype playsBefore = sounds.plays().size();
        QDateTime askedAt;
        // The 60 s limit lies beyond the longest expected wait, so a request that never comes
        // fails the comparison below and does not hang the test.
        while (!askedAt.isValid() && clock.now() < clicked.addSecs(60)) {
            // Twelve steps of 250 ms reach 3 s exactly, so this equality is met once. The step
            // length must keep dividing 3 s, or the application would never announce itself.
            if (c.main == Main::StartsAndAnnounces && clock.now() == clicked.addSecs(3))
                fresh.launch(u"Tovana 2"_s);
            clock.advance(250ms);
            // Ends the current play so that the next repeat can follow; without this the first
            // play would run on and no further ones would be counted.
            sounds.finishAll(true);
            settle();
            if (asked.count() > 0)
                askedAt = clock.now();
        }
        // Exact equality works because all the expected waits are multiples of the 250 ms step.
        EXPECT_EQ(askedAt, clicked.addMSecs(c.waitUntilAsked.count()));
        ASSERT_EQ(asked.count(), 1);
        EXPECT_EQ(asked.notifications().constFirst().object.text(), u"custom"_s);
        // The division drops fractions: 500 ms asks for more than 0 plays, 3500 ms for more than 3
        // and 50500 ms for more than 50.
        EXPECT_GT(sounds.plays().size() - playsBefore, qsizetype(c.waitUntilAsked / 1s))
            << "the sound repeated on meanwhile";
        // The sound fake is shared by all the cases, so the long series has to end before the next
        // one begins.
        scopedController.engine().stopSound();
    }
}

TEST_F(WarnmeCommands, CustomizeOutsideTheMainApplicationsBundleStartsNothingAndStillAsks)
{
    // This bundle lies directly in the scratch folder, with no main application around it, so
    // there is no path from which to start one.
    const QString loose = scratch.filePath(u"TovanaWarnings.app"_s);
    makeBundle(loose, u"com.norvane.TovanaWarnings"_s);
    const tovana::Result<tovana::Bundle> own = tovana::Bundle::atPath(loose);
    ASSERT_TRUE(own.ok());
    WarnmeWinController alone(servicesWith(desktop, workspace, *own));
    NotificationRecorder asked(*centre, u"TovanaOpen-TimerPrefsNotification"_s);
    alone.customize();
    settle();
    // With nothing to wait for, just the half second remains before the request goes out.
    clock.advance(500ms);
    EXPECT_TRUE(asked.waitForCount(1));
    EXPECT_TRUE(workspace.opened.isEmpty());
    // The main application must not be looked up by its bare name when its path is unknown; the
    // log line records that nothing was started.
    EXPECT_TRUE(log.containsPart(u"no launching by the name \"Tovana 2.app\""_s));
}

TEST_F(WarnmeCommands, HelpOpensTheClockExtrasHelpPagesOrBeeps)
{
    make();
    controller->menuSelectedHelp();
    const QString index = mainBundlePath + u"/Contents/Resources/TovanaMenu.menu/Contents/Resources/Tovana Help/index.html"_s;
    EXPECT_EQ(desktop.requests(), (QList<RecordingDesktopServices::Request>{{RecordingDesktopServices::Kind::Open, index}}));
    EXPECT_TRUE(sounds.beeps().isEmpty());

    // The page is looked for anew at each call, so removing it between the two turns the second
    // call into a beep and a log line.
    QFile::remove(index);
    controller->menuSelectedHelp();
    EXPECT_EQ(sounds.beeps().size(), 1);
    EXPECT_TRUE(log.contains(u"Help missing: %1"_s.arg(index)));
}

} // namespace
