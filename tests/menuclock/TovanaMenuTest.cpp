/*
 * Loads the menu-bar clock under a simulated wall clock and checks what it draws, speaks,
 * announces and logs. A test writes its settings through suite(), calls load() with a start
 * instant, then moves time with advanceTo() or clock.advance(), posts notifications, or hands
 * mouse events to the view. Results are read back from extra, from recorders and log captures, and
 * from the recorded desktop requests. Order matters: the settings, time zone and held keys that
 * the first image depends on have to be in place before load(). Recorders are created after
 * load(), so that they count just what follows it.
 */
#include "ClockExtraFixture.h"
#include "MenuBarFlags.h"
#include "TovanaMenuView.h"

#include "ColourString.h"
#include "TovanaNotifications.h"

#include "log/Log.h"
#include "paths/Paths.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Short readers for the two results most tests compare: the identity of the drawn image and the
// text given to assistive tools. Both go through extra, so they need a load() first and follow the
// most recently loaded clock.
class TovanaMenuTest : public ClockExtraFixture {
protected:
    // Separately drawn images have different cache keys even when their pixels are equal. A
    // changed key therefore means a redraw, which a comparison of pixels could miss.
    qint64 imageKey() const { return extra->image().cacheKey(); }
    QString spoken() const { return extra->accessibleName(); }
};

// The options have two sources, tried here in turn: the stored settings at load, then the object
// of a preferences notification. The stored values differ from the defaults (3, 0x58D9, off), so a
// reader that ignored the settings would fail at the first three checks.
TEST_F(TovanaMenuTest, LoadsTheMenuBarOptionsFromTheNotificationsObjectOrTheSettings)
{
    suite().setValue(u"MenuBarOptBits"_s, 66);
    suite().setValue(u"MenuItemOptBits"_s, 0);
    suite().setValue(u"NetInfoEnabled"_s, true);
    load("2024-02-05T10:41:13Z");
    const MenuBarSettings& loaded = extra->menuBarSettings();
    EXPECT_EQ(loaded.menuFlags, 66);
    EXPECT_EQ(loaded.MenuItemFlags, 0) << "a stored 0 is a value, not an absent key";
    EXPECT_TRUE(loaded.bNetInfoEnabled);

    // The rows run in order on one loaded clock and build on each other. The object holds up to
    // three numbers separated by spaces: bar bits, item bits and the network switch. "1" gives
    // just the first, so the items go to 0x58D9 while the switch keeps the true that "5 0 1" set
    // in the row before. The last row returns to 66, 0 and true, the values stored at the top, so
    // the objects must not have overwritten the settings.
    const struct {
        const char* name;
        std::optional<QString> object;
        int menuFlags;
        int itemFlags;
        bool netInfo;
    } cases[] = {
        {"time, blinking, no items, network information", u"5 0 0"_s, 5, 0, false},
        {"all three numbers", u"5 0 1"_s, 5, 0, true},
        {"only the bar's bits: the items take their default, the switch stays", u"1"_s, 1, 0x58D9, true},
        {"no object: the settings", std::nullopt, 66, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        post(TovanaMenuBarPrefsChangeNotification, c.object);
        EXPECT_EQ(extra->menuBarSettings().menuFlags, c.menuFlags);
        EXPECT_EQ(extra->menuBarSettings().MenuItemFlags, c.itemFlags);
        EXPECT_EQ(extra->menuBarSettings().bNetInfoEnabled, c.netInfo);
    }
}

// Nothing is stored before loading, so each value checked here is a default. The spoken text ties
// them together: flags 3 show time and date, "%H:%M %Z" gives "10:41 UTC", and "%a %1d %b" gives
// "Mon 5 Feb", with no leading zero on the day.
TEST_F(TovanaMenuTest, AbsentSettingsTakeTheReaderDefaults)
{
    load("2024-02-05T10:41:13Z");
    const MenuBarSettings& s = extra->menuBarSettings();
    EXPECT_EQ(s.menuFlags, 3);
    EXPECT_EQ(s.MenuItemFlags, 0x58D9);
    EXPECT_FALSE(s.bNetInfoEnabled);
    EXPECT_EQ(s.NStimeFormat, u"%H:%M %Z"_s);
    EXPECT_EQ(s.NSdateFormat, u"%a %1d %b"_s);
    EXPECT_EQ(s.timeColor, QColor(255, 0, 0));
    EXPECT_EQ(s.dateColor, QColor(0, 0, 255));
    EXPECT_EQ(s.TimeFont.pointSizeF(), 14.0);
    EXPECT_EQ(s.hasSec, 0);
    EXPECT_EQ(spoken(), u"10:41 UTC Mon 5 Feb"_s);
}

TEST_F(TovanaMenuTest, ReadsFormatsAndColoursFromTheSettings)
{
    suite().setValue(u"CustomTime"_s, u"%1I.%M %p"_s);
    suite().setValue(u"CustomDate"_s, u"%d/%m %S"_s);
    // The colour is stored in the form ColourString writes, so the check on timeColor covers
    // writing and reading as a pair.
    suite().setValue(u"TextColorTime"_s, ColourString::format(QColor(0, 128, 0)));
    load("2024-02-05T15:41:13Z");
    const MenuBarSettings& s = extra->menuBarSettings();
    EXPECT_EQ(s.timeColor, QColor(0, 128, 0));
    EXPECT_EQ(s.hasSec, 1) << "seconds in the date format count too";
    EXPECT_EQ(spoken(), u"3.41 PM 05/02 13"_s);
}

// The order comes from one bit: 0x3 shows the time and then the date, and 0x403 is the same with
// 0x400 added, which puts the date first. New York is five hours behind UTC in February, so 10:41
// UTC reads as 05:41 EST.
TEST_F(TovanaMenuTest, ShowsTimeAndDateInTheOrderAndZoneAsked)
{
    // Set before load(), because no time passes afterwards: the first image already has to use
    // this zone.
    clock.setSystemTimeZone(QTimeZone("America/New_York"));
    const struct {
        const char* name;
        int flags;
        const char* dateFormat;
        const char* spoken;
    } cases[] = {
        {"time alone", MenuBarFlags::ShowTime, "%a %1d %b", "05:41 EST"},
        {"date alone", MenuBarFlags::ShowDate, "%a %1d %b", "Mon 5 Feb"},
        {"time then date", 0x3, "%a %1d %b", "05:41 EST Mon 5 Feb"},
        {"date then time", 0x403, "%a %1d %b", "Mon 5 Feb 05:41 EST"},
        {"a zone code in the date format gives the zone's name", 0x403, "%Z", "America/New_York 05:41 EST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite().setValue(u"MenuBarOptBits"_s, c.flags);
        suite().setValue(u"CustomDate"_s, QString::fromLatin1(c.dateFormat));
        // The flags and the date format are written before this call, so the newly loaded clock
        // starts with the row's values.
        load("2024-02-05T10:41:13Z");
        EXPECT_EQ(spoken(), QString::fromLatin1(c.spoken));
        EXPECT_TRUE(extra->title().isEmpty());
        EXPECT_EQ(extra->image().height(), tovana::MenuExtra::barThickness() - 1);
        // The length is compared with the image's width in device-independent units, not in
        // pixels. On a screen with two pixels per unit the pixel width would be twice the length.
        EXPECT_DOUBLE_EQ(extra->length(), extra->image().deviceIndependentSize().width());
    }
}

// myDebug is a global that outlives a loaded clock. The second load, without the key, has to bring
// it back to 0, or the level would leak into whatever is loaded next.
TEST_F(TovanaMenuTest, OptionHeldAtLoadRaisesTheDebugLevel)
{
    fakes.keyboard.set(Qt::AltModifier);
    load("2024-02-05T10:41:13Z");
    EXPECT_EQ(myDebug, 2);
    fakes.keyboard.set(Qt::NoModifier);
    load("2024-02-05T10:41:13Z");
    EXPECT_EQ(myDebug, 0);
}

// The instants checked lie half a second after a whole second, so the tick belonging to that
// second has already run. The count must go 0, 1, 1: a clock that compared only hour and minute
// with 00:00 would announce again at 00:00:01.
TEST_F(TovanaMenuTest, AnnouncesMidnightExactlyOnce)
{
    load("2024-02-05T23:59:58Z");
    // Created after load(), so a day announced while loading would not be counted.
    tovana::test::NotificationRecorder days(*centre, TovanaUpdateCalNotification);
    advanceTo("2024-02-05T23:59:59.500Z");
    EXPECT_EQ(days.count(), 0);
    advanceTo("2024-02-06T00:00:00.500Z");
    EXPECT_EQ(days.count(), 1) << "at midnight";
    EXPECT_FALSE(days.notifications().value(0).object.text().has_value());
    EXPECT_FALSE(days.notifications().value(0).userInfo.isValid());
    advanceTo("2024-02-06T00:00:01.500Z");
    EXPECT_EQ(days.count(), 1) << "not again at 00:00:01";
}

// The start at second 27 keeps the next two ticks away from a whole minute, when the text would be
// redrawn anyway. A new text at second 28 can then come only from the zone change.
TEST_F(TovanaMenuTest, AZoneChangeRedrawsAtOnceAndAnnouncesTheDay)
{
    load("2024-02-05T10:15:27Z");
    ASSERT_EQ(spoken(), u"10:15 UTC Mon 5 Feb"_s);
    tovana::test::NotificationRecorder days(*centre, TovanaUpdateCalNotification);

    clock.setSystemTimeZone(QTimeZone("Asia/Kathmandu"));
    advanceTo("2024-02-05T10:15:28.500Z");
    // Kathmandu is 5:45 ahead of UTC, so 10:15 becomes 16:00. The date is still Monday the 5th,
    // yet the day is announced, since a new zone may move it.
    EXPECT_EQ(spoken(), u"16:00 GMT+5:45 Mon 5 Feb"_s);
    EXPECT_EQ(days.count(), 1);

    // The distributed notice alone asks for the same refresh.
    post(SystemTimeZoneDidChangeNotification);
    // The zone is the same as a second ago, so the second announcement comes from the posted
    // notice and not from a difference between zones.
    advanceTo("2024-02-05T10:15:29.500Z");
    EXPECT_EQ(days.count(), 2);
}

// Follows the width through the cases that keep it and those that release it. The zone's name
// serves to change the text's width: "GMT+5:45" is much wider than "UTC". Keeping the widest width
// stops the neighbours in the bar from shifting as the text shrinks and grows.
TEST_F(TovanaMenuTest, KeepsTheWidestWidthUntilTheHourOrASettingsChange)
{
    suite().setValue(u"MenuBarOptBits"_s, MenuBarFlags::ShowTime);
    load("2024-02-05T10:58:30Z");
    const double narrow = extra->length();

    clock.setSystemTimeZone(QTimeZone("Asia/Kathmandu"));
    advanceTo("2024-02-05T10:58:31.500Z");
    const double wide = extra->length();
    // The margin of 10 makes sure the two texts really differ in width; with equal widths the
    // checks below would pass whether or not the width was kept.
    ASSERT_GT(wide, narrow + 10) << spoken().toStdString();

    clock.setSystemTimeZone(QTimeZone("UTC"));
    advanceTo("2024-02-05T10:58:32.500Z");
    EXPECT_EQ(spoken(), u"10:58 UTC"_s);
    EXPECT_DOUBLE_EQ(extra->length(), wide) << "narrower text, same width";
    advanceTo("2024-02-05T10:59:00.500Z");
    EXPECT_DOUBLE_EQ(extra->length(), wide) << "a whole minute is not the hour";
    // The reset takes effect one image late. At 11:00 the image is still drawn with the kept width
    // and the width is forgotten afterwards, so 11:01 is the first minute to show the narrow one.
    advanceTo("2024-02-05T11:00:00.500Z");
    EXPECT_DOUBLE_EQ(extra->length(), wide) << "the hour's own image is drawn before the reset";
    advanceTo("2024-02-05T11:01:00.500Z");
    EXPECT_DOUBLE_EQ(extra->length(), narrow) << "the next image takes its text's width";

    // Builds up the wide width again between 11:01:01 and 11:01:02, well away from the hour, so
    // that the notification below is the one thing that can release it.
    clock.setSystemTimeZone(QTimeZone("Asia/Kathmandu"));
    advanceTo("2024-02-05T11:01:01.500Z");
    clock.setSystemTimeZone(QTimeZone("UTC"));
    advanceTo("2024-02-05T11:01:02.500Z");
    ASSERT_DOUBLE_EQ(extra->length(), wide);
    post(TovanaMenuBarPrefsChangeNotification, u"1 0 0"_s);
    advanceTo("2024-02-05T11:01:03.500Z");
    EXPECT_DOUBLE_EQ(extra->length(), narrow) << "reading the settings starts the width again";
}

// Each row's count follows from what its visible text contains. The walk passes 10:42:00 and
// 10:43:00, hence 2 for texts that change with the minute, 107 where seconds, blinking or the
// analog icon are shown, and 0 for a date on a day that does not end. A format counts only if its
// part is shown: the date alone ignores "%H:%M" in the time format.
TEST_F(TovanaMenuTest, RedrawsTheTextOnlyWhenSomethingVisibleMayHaveChanged)
{
    // 107 ticks, one a second, from 10:41:14 to 10:43:00 (two whole minutes).
    constexpr int ticks = 107;
    const struct {
        const char* name;
        int flags;
        const char* timeFormat;
        const char* dateFormat;
        int redraws;
    } cases[] = {
        {"time without seconds: at whole minutes", MenuBarFlags::ShowTime, "%H:%M", "%a", 2},
        {"time with seconds: every second", MenuBarFlags::ShowTime, "%H:%M:%S", "%a", ticks},
        {"seconds in the date: every second", 0x3, "%H:%M", "%S", ticks},
        {"blinking separators: every second", 0x5, "%H:%M", "%a", ticks},
        {"the date alone: not before the day changes", MenuBarFlags::ShowDate, "%H:%M", "%a %1d %b", 0},
        {"the date alone showing the time: when its text changes", MenuBarFlags::ShowDate, "%H:%M", "%a %H:%M", 2},
        {"the analog icon: every second", MenuBarFlags::AnalogIcon, "%H:%M", "%a", ticks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite().setValue(u"MenuBarOptBits"_s, c.flags);
        suite().setValue(u"CustomTime"_s, QString::fromLatin1(c.timeFormat));
        suite().setValue(u"CustomDate"_s, QString::fromLatin1(c.dateFormat));
        // Starting at half a second puts each one-second step across exactly one whole second, and
        // 107 steps from 10:41:13.5 end at 10:43:00.5, just past the second whole minute.
        load("2024-02-05T10:41:13.500Z");
        int redraws = 0;
        for (int i = 0; i < ticks; ++i) {
            const qint64 before = imageKey();
            clock.advance(1s);
            // The comparison adds 1 at most, so this counts the seconds in which the image
            // changed, even if a second had more than one redraw.
            redraws += imageKey() != before;
        }
        EXPECT_EQ(redraws, c.redraws);
    }
}

// The separators are drawn at even seconds and left blank at odd ones. The spoken text keeps its
// colon throughout, so assistive tools do not meet a text that changes with each blink.
TEST_F(TovanaMenuTest, BlinkingBlanksTheSeparatorsAtOddSecondsButNotItsSpokenText)
{
    suite().setValue(u"MenuBarOptBits"_s, 0x5);
    suite().setValue(u"CustomTime"_s, u"%H:%M"_s);
    // Counts the pixels that are not fully transparent, a measure that needs no knowledge of the
    // font or of where the colon stands.
    const auto ink = [this] {
        const QImage image = extra->image();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    // Second 14 is even, so the reference count includes the colon; second 15 has to give less and
    // second 16 the same again.
    load("2024-02-05T10:41:14Z");
    const int withColon = ink();
    advanceTo("2024-02-05T10:41:15.500Z");
    EXPECT_LT(ink(), withColon) << "10 41 has no colon dots";
    EXPECT_EQ(spoken(), u"10:41"_s);
    advanceTo("2024-02-05T10:41:16.500Z");
    EXPECT_EQ(ink(), withColon);
}

// With options of 0 no text is drawn and the image takes the size of the dial in the bundle. The
// time is still spoken, as plain hours and minutes without the zone that the default format would
// add.
TEST_F(TovanaMenuTest, DrawsTheAnalogIconOnTheDialEverySecond)
{
    suite().setValue(u"MenuBarOptBits"_s, 0);
    load("2024-02-05T10:41:13Z");
    const QImage dial(extra->bundle().pathForResource(u"Clock_Base"_s, u"png"_s));
    // A null dial has no size to compare with, so a missing resource stops the test here.
    ASSERT_FALSE(dial.isNull());
    EXPECT_EQ(extra->image().deviceIndependentSize(), dial.deviceIndependentSize());
    EXPECT_DOUBLE_EQ(extra->length(), dial.width());
    EXPECT_TRUE(extra->title().isEmpty());
    EXPECT_EQ(spoken(), u"10:41"_s);
}

// Builds a bundle that has an Info.plist and an empty Resources folder: enough for the clock to
// load, but with no Clock_Base image to draw on. The title then stands in for the image.
TEST_F(TovanaMenuTest, WithoutItsDialTheClockShowsAQuestionMark)
{
    QTemporaryDir bundles;
    const QString contents = bundles.path() + u"/TovanaMenu.menu/Contents"_s;
    ASSERT_TRUE(QDir().mkpath(contents + u"/Resources"_s));
    QFile::copy(QString::fromUtf8(TOVANA_MENU_BUNDLE) + u"/Contents/Info.plist"_s, contents + u"/Info.plist"_s);
    suite().setValue(u"MenuBarOptBits"_s, MenuBarFlags::AnalogIcon);
    TovanaMenu& bare = load(utc("2024-02-05T10:41:13Z"), bundles.path() + u"/TovanaMenu.menu"_s);
    EXPECT_EQ(bare.title(), u"?"_s);
    EXPECT_TRUE(bare.image().isNull());
    clock.advance(1s);
    EXPECT_EQ(bare.title(), u"?"_s) << "tried again at every tick, and still missing";
    // Stops the tick while the folder still exists; bundles deletes it when the test ends.
    bare.willUnload();
}

// Both notices must make the clock read the settings again and draw at once. The time format
// changes from a colon to a full stop after loading, so "10.41" can come only from a fresh read,
// and no time passes between the notice and the check.
TEST_F(TovanaMenuTest, TheGeneralRefreshRedrawsAtOnce)
{
    for (const QString& name : {TovanaUpdateNotification, TovanaLocationChangeNotification}) {
        SCOPED_TRACE(name.toStdString());
        suite().setValue(u"MenuBarOptBits"_s, MenuBarFlags::ShowTime);
        suite().setValue(u"CustomTime"_s, u"%H:%M"_s);
        load("2024-02-05T10:41:13Z");
        suite().setValue(u"CustomTime"_s, u"%H.%M"_s);
        suite().synchronise();
        post(name);
        EXPECT_EQ(spoken(), u"10.41"_s) << "without waiting for a tick";
    }
}

// The jump of 26 hours goes from Monday 10:41 to Tuesday 12:41 and skips midnight itself, yet the
// new day has to be announced, and once only. The seconds stay at 13, so the new text does not
// come from a whole minute.
TEST_F(TovanaMenuTest, AJumpOfTheWallClockRedrawsEverything)
{
    tovana::test::LogCapture log;
    load("2024-02-05T10:41:13Z");
    tovana::test::NotificationRecorder days(*centre, TovanaUpdateCalNotification);
    clock.simulateJump(26h);
    flush();
    EXPECT_FALSE(log.contains(u"tovana waken from sleep (warnme pending 0)"_s)) << "a jump is not a wake";
    EXPECT_EQ(spoken(), u"12:41 UTC Tue 6 Feb"_s);
    EXPECT_EQ(days.count(), 1);
}

// The actions report their failures in the log, which makes them observable without a main
// application. Each row lists the expected lines in the order they must appear, and "everything"
// includes the welcome because its settings leave out WelcomeDisplayed.
TEST_F(TovanaMenuTest, RunsTheStartUpActionsOnceTwoSecondsAfterLoading)
{
    // This bundle is not inside the main application's, so what needs the
    // main application fails, once the registry has answered.
    const QString unplaced = u"the clock extra (%1) is not inside a \"Tovana 2.app\" bundle"_s.arg(
        QString::fromUtf8(TOVANA_MENU_BUNDLE));
    const QString welcome = u"Not launching Tovana 2 for \"com.norvane.Tovana2\": "_s + unplaced;
    const QString hotKeys = u"Not starting Tovana 2: "_s + unplaced;
    const QString calendar = u"Not launching Tovana 2 for \"TovanaCalOpenNotification\": "_s + unplaced;
    const QString floating = u"Not showing the floating clocks at start-up: they are not available yet"_s;
    const struct {
        const char* name;
        QVariantMap settings;
        QStringList lines;
    } cases[] = {
        {"first run", {}, {welcome}},
        {"welcomed, nothing to do", {{u"WelcomeDisplayed"_s, true}}, {}},
        {"a hot key needs the main application even without the calendar",
         {{u"WelcomeDisplayed"_s, true}, {u"CalHotKeyEnabled"_s, true}}, {hotKeys}},
        {"everything", {{u"FloaterHotKeyEnabled"_s, true}, {u"ShowFloater"_s, true}, {u"CalOpenOnStartup"_s, true}},
         {floating, welcome, hotKeys, calendar}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys left from the row before would start actions that this row does not expect, so the
        // settings are emptied first.
        for (const QString& key : suite().keys())
            suite().remove(key);
        for (auto it = c.settings.begin(); it != c.settings.end(); ++it)
            suite().setValue(it.key(), it.value());
        tovana::test::LogCapture log;
        load("2024-02-05T10:41:13Z");
        // The four expected messages begin with "Not ", so this prefix separates them from
        // whatever else the clock logs.
        const auto startUpLines = [&] {
            QStringList found;
            for (const QString& line : log.lines())
                if (line.startsWith(u"Not "_s))
                    found << line;
            return found;
        };
        // Loading happened at second 13: this is 1.9 seconds later, the next step is exactly two
        // seconds after it, and the last leaves 15 more seconds for an unwanted repeat.
        advanceTo("2024-02-05T10:41:14.900Z");
        EXPECT_TRUE(startUpLines().isEmpty()) << "not before two seconds";
        advanceTo("2024-02-05T10:41:15.000Z");
        EXPECT_EQ(startUpLines(), c.lines);
        advanceTo("2024-02-05T10:41:30.000Z");
        EXPECT_EQ(startUpLines(), c.lines) << "only once";
    }
}

TEST_F(TovanaMenuTest, TheStartUpActionsSeeWhatTheMainApplicationWroteAfterLoading)
{
    // On the first run the main application opens its preferences and marks
    // the welcome shown while the clock waits its two seconds; the clock must
    // not ask for the preferences a second time.
    for (const QString& key : suite().keys())
        suite().remove(key);
    suite().synchronise();
    tovana::test::LogCapture log;
    load("2024-02-05T10:41:13Z");
    {
        // A second store on the same preferences folder plays the part of the other process. What
        // it writes reaches the clock only by way of the file, so it has to be synchronised before
        // the two seconds are over.
        tovana::SettingsStore mainApplication(tovana::Paths::userPreferences(), clock);
        tovana::SettingsDomain& written = mainApplication.domain(appTovanaPrefs);
        written.setValue(u"WelcomeDisplayed"_s, true);
        ASSERT_TRUE(written.synchronise().ok());
    }
    advanceTo("2024-02-05T10:41:15.000Z");
    // Just the welcome line is ruled out here.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.startsWith(u"Not launching Tovana 2 for \"com.norvane.Tovana2\""_s)) << line.toStdString();
}

// Unloading comes right after loading, while the two-second start-up delay is still running and
// midnight is two seconds away. The walk to 00:00:05 passes both. The analog icon is used because
// it redraws each second, so a tick still running would show in the image key.
TEST_F(TovanaMenuTest, UnloadingStopsTheTickAndEveryObservation)
{
    suite().setValue(u"MenuBarOptBits"_s, MenuBarFlags::AnalogIcon);
    tovana::test::LogCapture log;
    load("2024-02-05T23:59:58Z");
    tovana::test::NotificationRecorder days(*centre, TovanaUpdateCalNotification);
    extra->willUnload();
    // Read after willUnload(), so that a last drawing made during unloading would not count as a
    // tick.
    const qint64 before = imageKey();
    advanceTo("2024-02-06T00:00:05Z");
    EXPECT_EQ(imageKey(), before) << "the tick is stopped";
    EXPECT_EQ(days.count(), 0) << "midnight passes unannounced";
    post(TovanaMenuBarPrefsChangeNotification, u"1 0 0"_s);
    EXPECT_EQ(extra->menuBarSettings().menuFlags, MenuBarFlags::AnalogIcon) << "no longer observing";
    clock.simulateJump(1h);
    EXPECT_FALSE(log.contains(u"tovana waken from sleep (warnme pending 0)"_s));
    // WelcomeDisplayed is not set, so start-up actions that still ran would log the welcome line.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.startsWith(u"Not "_s)) << "the start-up actions were cancelled: " << line.toStdString();
}

// Mouse events as the view's base hands them over.
tovana::MenuExtraMouseEvent click(Qt::KeyboardModifiers modifiers, int clickCount = 1, int button = 0)
{
    // With the defaults this is a single click of the primary button; button 1 is the secondary
    // one.
    tovana::MenuExtraMouseEvent event;
    event.modifiers = modifiers;
    event.buttonNumber = button;
    event.clickCount = clickCount;
    event.location = QPointF(5, 5);
    event.windowLocation = QPointF(5, 5);
    return event;
}

// The same click does different things depending on the state it finds. The first turns debugging
// on, reveals the settings file and ends there, leaving the calendar at 0. The second turns
// debugging off and then goes on as a Control-click, which brings the calendar to 1.
TEST_F(TovanaMenuTest, ControlOptionClicksToggleDebuggingAndRevealTheSettingsFile)
{
    tovana::test::LogCapture log;
    load("2024-02-05T10:41:13Z");
    auto* view = qobject_cast<TovanaMenuView*>(extra->view());
    ASSERT_NE(view, nullptr);
    const QString settingsFile = tovana::Paths::configHome() + u"/tovana/Preferences/com.norvane.Tovana2.plist"_s;

    view->mouseDown(click(Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(myDebug, 1);
    EXPECT_TRUE(log.contains(u"CTRL+Option/Alt key pressed - myDebug 1"_s));
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests().at(0), (tovana::RecordingDesktopServices::Request{
                                            tovana::RecordingDesktopServices::Kind::Reveal, settingsFile}));
    EXPECT_EQ(extra->calendarState(), 0);

    view->mouseDown(click(Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(myDebug, 0);
    EXPECT_EQ(desktop.requests().size(), 1) << "turning debugging off reveals nothing";
    EXPECT_EQ(extra->calendarState(), 1) << "then a Control-click";
}

// Plain and Option clicks open the menu; the other four lead elsewhere and are recognised by the
// line they log.
TEST_F(TovanaMenuTest, ClicksOpenTheMenuOnlyWhereTheRulesSaySo)
{
    tovana::test::LogCapture log;
    load("2024-02-05T10:41:13Z");
    auto* view = qobject_cast<TovanaMenuView*>(extra->view());
    ASSERT_NE(view, nullptr);
    // Set after load(), which puts the level back to 0 when Option is not held.
    myDebug = 1;
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int button;
        bool opensMenu;
        const char* line;
    } cases[] = {
        {"plain", Qt::NoModifier, 0, true, nullptr},
        {"Option", Qt::AltModifier, 0, true, nullptr},
        {"Command", Qt::MetaModifier, 0, false, "NSCommandKeyMask"},
        {"Control", Qt::ControlModifier, 0, false, "ShowCal 1"},
        {"secondary button", Qt::NoModifier, 1, false, "ShowCal 0"},
        {"Shift", Qt::ShiftModifier, 0, false, "Showing or hiding the floating clocks is not available yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The plain and Option rows open the menu, so it is closed before the next click is tried.
        extra->closeMenu();
        QSignalSpy opened(extra.get(), &tovana::MenuExtra::menuRequested);
        // Remembering the length of the log lets the checks look at this click's lines alone; a
        // line from an earlier row cannot satisfy them.
        const qsizetype linesBefore = log.lines().size();
        view->mouseDown(click(c.modifiers, 1, c.button));
        EXPECT_EQ(opened.count(), c.opensMenu ? 1 : 0);
        const QStringList lines = log.lines().mid(linesBefore);
        EXPECT_TRUE(lines.value(0).startsWith(u"mouseDown modifiers"_s)) << "the click is logged first when debugging";
        if (c.line) {
            EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line)));
        }
    }
    extra->closeMenu();
}

// Releases are sent without any press, so the calendar's change from 0 to 1 is due to the release
// whose click count is 2.
TEST_F(TovanaMenuTest, TheSecondReleaseOfADoubleClickShowsTheCalendar)
{
    tovana::test::LogCapture log;
    load("2024-02-05T10:41:13Z");
    auto* view = qobject_cast<TovanaMenuView*>(extra->view());
    ASSERT_NE(view, nullptr);
    tovana::MenuExtraMouseEvent release = click(Qt::NoModifier, 1);
    // Places the release over the middle of the view, in the window's coordinates, in place of the
    // fixed point that click() fills in.
    release.windowLocation = view->frameInWindow().center();
    view->mouseUp(release);
    EXPECT_EQ(extra->calendarState(), 0);
    release.clickCount = 2;
    view->mouseUp(release);
    EXPECT_EQ(extra->calendarState(), 1);
}

} // namespace
