/*
 * Runs the clock extra's chimes on the fixture's virtual clock and reads back what the sound and
 * speech fakes recorded. A typical test writes its settings text with chimes(), loads the extra
 * two seconds before the minute it wants, and passes that minute's tick with reach(). A stroke
 * rings until the test ends it, so strikeThrough() or finishAll() stands in for the sound output
 * and lets the next stroke begin. chimes() posts nothing to a running extra, so it belongs before
 * load().
 */
#include "ClockExtraFixture.h"

#include "TestSupport.h"

#include "TovanaNotifications.h"

#include "paths/Paths.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString hourSound = u"/sounds/Hour Stroke.ogg"_s;
const QString quarterSound = u"/sounds/Quarter.ogg"_s;
const QString halfSound = u"/sounds/Half.ogg"_s;
const QString threeQuarterSound = u"/sounds/Three Quarter.ogg"_s;

// The chimes with the recording sink, every sound accepted unless a test says
// otherwise.
class ChimesTest : public ClockExtraFixture {
protected:
    void SetUp() override
    {
        // No extra exists yet at this point; each test calls load() itself, so it can still change
        // these values before the extra starts.
        fakes.sounds.acceptOnly({hourSound, quarterSound, halfSound, threeQuarterSound});
        suite().setValue(u"CustomChimeSoundPath"_s, hourSound);
        suite().setValue(u"ChimeQuarterSoundPath"_s, quarterSound);
        suite().setValue(u"ChimeHalfSoundPath"_s, halfSound);
        suite().setValue(u"Chime3QuarterSoundPath"_s, threeQuarterSound);
    }

    // Speak, strike mode, hour, quarter, half, three quarters, AM/PM form.
    void chimes(const QString& settings, int quietStart = 0, int quietEnd = 0)
    {
        // The text may stop early, as in "Chimes: 0 1 1"; the numbers left out count as 0.
        suite().setValue(u"ChimeStates"_s, settings);
        suite().setValue(u"QuietStart"_s, quietStart);
        suite().setValue(u"QuietEnd"_s, quietEnd);
        suite().synchronise();
    }

    // Past the tick of the whole minute at `at` (ticks come 20 ms after the
    // second).
    void reach(const char* at)
    {
        // 50 ms covers the 20 ms delay of the tick and stays well under the 250 ms pause between
        // strokes.
        advanceTo(at);
        advance(50ms);
    }

    // Ends each stroke as it plays until none is left, a while after each.
    int strikeThrough(std::chrono::milliseconds after = 1s)
    {
        // Adds one per round, not per sound. The wait must be longer than the 250 ms pause: with a
        // shorter one the next stroke has not started when finishAll() looks again, and the loop
        // ends too early.
        int strokes = 0;
        while (fakes.sounds.finishAll(true) > 0) {
            ++strokes;
            advance(after);
        }
        return strokes;
    }
};

TEST_F(ChimesTest, QuietHoursSilenceEveryChime)
{
    // The limits are hours times 100 plus minutes, so 2200 is 22:00. A start later than the end
    // runs over midnight: with 2200 to 700, 23:00 and 06:45 are silent and 07:15 chimes. Both
    // limits belong to the quiet time, as 22:00 and 07:00 show. A start of 0 means no quiet hours
    // even when an end is set, so 03:00 chimes with 0 to 700.
    const struct {
        int quietStart;
        int quietEnd;
        const char* at;
        bool chimes;
    } cases[] = {
        {2200, 700, "2024-02-05T07:15:00Z", true},  {2200, 700, "2024-02-05T21:45:00Z", true},
        {2200, 700, "2024-02-05T22:00:00Z", false}, {2200, 700, "2024-02-05T23:00:00Z", false},
        {2200, 700, "2024-02-05T06:45:00Z", false}, {2200, 700, "2024-02-05T07:00:00Z", false},
        {100, 700, "2024-02-05T00:00:00Z", true},   {100, 700, "2024-02-05T00:30:00Z", true},
        {100, 700, "2024-02-05T07:15:00Z", true},   {100, 700, "2024-02-05T18:00:00Z", true},
        {100, 700, "2024-02-05T01:00:00Z", false},  {100, 700, "2024-02-05T03:00:00Z", false},
        {1300, 1400, "2024-02-05T12:45:00Z", true}, {1300, 1400, "2024-02-05T14:15:00Z", true},
        {1300, 1400, "2024-02-05T13:30:00Z", false}, {0, 700, "2024-02-05T03:00:00Z", true},
        {0, 0, "2024-02-05T03:15:00Z", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        SCOPED_TRACE(u"quiet %1-%2"_s.arg(c.quietStart).arg(c.quietEnd).toStdString());
        // Strike mode is off here, so a full hour plays its sound just once, like a quarter.
        chimes(u"Chimes: 1 0 1 1 1 1 0"_s, c.quietStart, c.quietEnd);
        // Loading two seconds early keeps the tick under test out of the loading and inside
        // reach().
        QDateTime before = utc(c.at).addSecs(-2);
        extra.reset();
        load(before.toString(Qt::ISODate).toLatin1().constData());
        // The fakes outlive each extra and keep the records of earlier rows, so only the growth
        // since this point counts.
        const qsizetype plays = fakes.sounds.plays().size();
        const qsizetype spoken = fakes.speech.spoken().size();
        reach(c.at);
        const bool chimed = fakes.sounds.plays().size() > plays;
        EXPECT_EQ(chimed, c.chimes);
        // Speech belongs to the full hour alone; the rows at a quarter, half or three quarters
        // have nothing to compare.
        if (utc(c.at).time().minute() == 0) {
            EXPECT_EQ(fakes.speech.spoken().size() > spoken, c.chimes) << "the spoken hour keeps the quiet hours too";
        }
        // Leaves no sound running into the next row.
        fakes.sounds.finishAll(true);
    }
}

TEST_F(ChimesTest, TheQuartersPlayTheirOwnSounds)
{
    // Hour and speech are off, so the three plays come from 10:15, 10:30 and 10:45, which the one
    // long advance passes in turn.
    chimes(u"Chimes: 0 0 0 1 1 1 0"_s);
    load("2024-02-05T10:14:58Z");
    advanceTo("2024-02-05T10:46:00Z");
    EXPECT_EQ(fakes.sounds.playedPaths(), (QStringList{quarterSound, halfSound, threeQuarterSound}));
    // Index 1 is the half hour; its start shows the 20 ms that a tick comes after the full second.
    EXPECT_EQ(fakes.sounds.plays().at(1).startedAt, utc("2024-02-05T10:30:00.020Z"));
}

TEST_F(ChimesTest, StrikeModeStrikesTheHoursOfTheTwelveHourClock)
{
    // Strokes follow the hour modulo 12, with 0 struck as 12: 13:00 gives 1, 23:00 gives 11, and
    // both midnight and noon give 12. With strike mode off, noon gives a single stroke.
    const struct {
        const char* name;
        QString settings;
        const char* before;
        const char* at;
        int strokes;
    } cases[] = {
        {"midnight", u"Chimes: 0 1 1"_s, "2024-02-05T23:59:58Z", "2024-02-06T00:00:00Z", 12},
        {"noon", u"Chimes: 0 1 1"_s, "2024-02-05T11:59:58Z", "2024-02-05T12:00:00Z", 12},
        {"one o'clock", u"Chimes: 0 1 1"_s, "2024-02-05T12:59:58Z", "2024-02-05T13:00:00Z", 1},
        {"three o'clock", u"Chimes: 0 1 1"_s, "2024-02-05T14:59:58Z", "2024-02-05T15:00:00Z", 3},
        {"eleven at night", u"Chimes: 0 1 1"_s, "2024-02-05T22:59:58Z", "2024-02-05T23:00:00Z", 11},
        {"strike mode off at noon", u"Chimes: 0 0 1"_s, "2024-02-05T11:59:58Z", "2024-02-05T12:00:00Z", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chimes(c.settings);
        extra.reset();
        load(c.before);
        // A sound still running here would be ended by strikeThrough() and counted as a stroke of
        // this hour.
        fakes.sounds.finishAll(true);
        const qsizetype before = fakes.sounds.plays().size();
        reach(c.at);
        EXPECT_EQ(strikeThrough(), c.strokes);
        // strikeThrough() counts rounds and this counts starts. Both matching means that one
        // stroke ended in each round, so strokes never overlapped.
        EXPECT_EQ(fakes.sounds.plays().size() - before, c.strokes);
        EXPECT_EQ(extra->chimeStrokesLeft(), 0);
    }
}

TEST_F(ChimesTest, EachStrokeStartsAQuarterSecondAfterThePreviousEnded)
{
    chimes(u"Chimes: 0 1 1"_s);
    load("2024-02-05T14:59:58Z");
    reach("2024-02-05T15:00:00Z");
    ASSERT_EQ(fakes.sounds.plays().size(), 1);
    advance(1500ms); // the stroke rings for 1.5 s
    // reach() stopped at 15:00:00.050, so the stroke ends at 15:00:01.550 and the second is due at
    // 15:00:01.800.
    const QDateTime ended = clock.now();
    // The false reports a failed playback. The next stroke hangs on the end of the last one, not
    // on its success.
    ASSERT_TRUE(fakes.sounds.finish(hourSound, false)) << "a stroke that fails still counts";
    // 249 ms and then 1 ms pin the pause to exactly 250 ms.
    advance(249ms);
    EXPECT_EQ(fakes.sounds.plays().size(), 1) << "not before the pause";
    advance(1ms);
    ASSERT_EQ(fakes.sounds.plays().size(), 2);
    EXPECT_EQ(fakes.sounds.plays().at(1).startedAt, ended.addMSecs(250));
    fakes.sounds.finishAll(true);
    advance(250ms);
    ASSERT_EQ(fakes.sounds.plays().size(), 3);
    fakes.sounds.finishAll(true);
    // Four times the pause, long enough for a wrong fourth stroke to show itself.
    advance(1s);
    EXPECT_EQ(fakes.sounds.plays().size(), 3) << "three at three o'clock";
}

TEST_F(ChimesTest, AMissingHourSoundDoesNotStopLaterHours)
{
    chimes(u"Chimes: 0 1 1"_s);
    // Set before load(), so the extra finds no playable hour sound; a single beep takes the place
    // of the three strokes.
    fakes.sounds.acceptOnly({}); // the hour sound cannot be read
    tovana::test::LogCapture log;
    load("2024-02-05T14:59:58Z");
    reach("2024-02-05T15:00:00Z");
    EXPECT_TRUE(fakes.sounds.plays().isEmpty());
    EXPECT_EQ(fakes.sounds.beeps().size(), 1);
    EXPECT_TRUE(log.contains(u"no Chime hour sound selected"_s));
    EXPECT_EQ(extra->chimeStrokesLeft(), 0) << "no stroke to count down from";

    fakes.sounds.acceptOnly({hourSound}); // the user picked a sound that plays
    // The same extra keeps running without a reload, so it must pick up the sound at the next hour
    // by itself. 16:00 gives four strokes.
    reach("2024-02-05T16:00:00Z");
    EXPECT_EQ(strikeThrough(), 4);
}

TEST_F(ChimesTest, AStrokeThatNeverEndsDoesNotSilenceTheNextHour)
{
    chimes(u"Chimes: 0 1 1"_s);
    load("2024-02-05T14:59:58Z");
    reach("2024-02-05T15:00:00Z");
    // The first of three strokes is never ended, so the other two are still owed when 16:00 comes.
    ASSERT_EQ(fakes.sounds.runningPaths(), QStringList{hourSound}) << "and it hangs";
    tovana::test::LogCapture log;
    reach("2024-02-05T16:00:00Z");
    EXPECT_TRUE(log.contains(u"the strokes of the last hour never ended; striking anew"_s));
    EXPECT_TRUE(fakes.sounds.plays().at(0).stopped);
    // Four for 16:00 alone: the strokes owed from 15:00 are dropped, not added.
    EXPECT_EQ(strikeThrough(), 4);
}

TEST_F(ChimesTest, TheHourIsSpokenWhileTheFirstStrokePlays)
{
    // The last number picks the wording. With 0 the hour is spoken in words, with own names for
    // midnight and noon; with 1 it is the number with AM or PM and a trailing blank, where
    // midnight is 0AM and not 12AM.
    const struct {
        QString settings;
        const char* before;
        const char* at;
        QString spoken;
    } cases[] = {
        {u"Chimes: 1 0 1 0 0 0 0"_s, "2024-02-05T23:59:58Z", "2024-02-06T00:00:00Z", u"Mid Night"_s},
        {u"Chimes: 1 0 1 0 0 0 0"_s, "2024-02-05T11:59:58Z", "2024-02-05T12:00:00Z", u"Noon"_s},
        {u"Chimes: 1 0 1 0 0 0 0"_s, "2024-02-05T14:59:58Z", "2024-02-05T15:00:00Z", u"3 oClock"_s},
        {u"Chimes: 1 0 1 0 0 0 1"_s, "2024-02-05T23:59:58Z", "2024-02-06T00:00:00Z", u"0AM "_s},
        {u"Chimes: 1 0 1 0 0 0 1"_s, "2024-02-05T14:59:58Z", "2024-02-05T15:00:00Z", u"3PM "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        chimes(c.settings);
        extra.reset();
        load(c.before);
        fakes.sounds.finishAll(true);
        const qsizetype spoken = fakes.speech.spoken().size();
        const qsizetype plays = fakes.sounds.plays().size();
        reach(c.at);
        ASSERT_EQ(fakes.speech.spoken().size(), spoken + 1);
        EXPECT_EQ(fakes.speech.spoken().last().text, c.spoken);
        ASSERT_EQ(fakes.sounds.plays().size(), plays + 1);
        // Equal to the millisecond, since both are stamped from the virtual clock within the same
        // tick.
        EXPECT_EQ(fakes.speech.spoken().last().at, fakes.sounds.plays().last().startedAt) << "together";
    }
}

TEST_F(ChimesTest, APartialSettingsTextLeavesTheRestOff)
{
    chimes(u"Chimes: 1 0 1"_s);
    load("2024-02-05T10:00:00Z");
    const ChimeSettings& s = extra->chimeSettings();
    // The fields stand in the order of the numbers in the text. The second one lands in
    // bChimeOnlyOnce, and a 1 there is what makes the hour strike its full count in the tests
    // above.
    EXPECT_EQ((std::vector<int>{s.bSpeakHour, s.bChimeOnlyOnce, s.bChimeHour, s.bChimeQuarter, s.bChimeHalf,
                                s.bChime3Quarter, s.oClockFlag}),
              (std::vector<int>{1, 0, 1, 0, 0, 0, 0}));
    // The chimes pane sends its text as the notification's object.
    ASSERT_TRUE(centre->post(TovanaLoadTimerOptionsNotification, u"Chimes: 0 0 0 1"_s).ok());
    flush();
    // The new text replaces the old one as a whole: speaking goes from 1 to 0 rather than being
    // merged.
    EXPECT_EQ(extra->chimeSettings().bSpeakHour, 0);
    EXPECT_EQ(extra->chimeSettings().bChimeQuarter, 1);
}

TEST_F(ChimesTest, TheAlarmSoundIsPreviewedWhenChosen)
{
    // The path is mapped into the fixture's private home, so the user's own sound folder is not
    // touched.
    const QString folder = tovana::Paths::map(u"~/Library/Sounds"_s);
    QDir().mkpath(folder);
    QFile file(folder + u"/Gong.wav"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The menu entry carries the canonical path, so links in the path must be resolved before
    // comparing. canonicalFilePath() gives an empty string for a missing file, hence the file is
    // created first.
    const QString gong = QFileInfo(file).canonicalFilePath();
    fakes.sounds.acceptOnly({gong});
    load("2024-02-05T10:41:13Z");
    QAction* item = nullptr;
    for (QAction* entry : extra->soundsMenu()->actions())
        if (entry->data().toString() == gong)
            item = entry;
    // Stops the test here, as the trigger below would go through a null pointer.
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(fakes.sounds.playedPaths(), QStringList{gong});
    item->trigger();
    EXPECT_TRUE(fakes.sounds.plays().at(0).stopped) << "choosing again restarts the preview";
    EXPECT_EQ(fakes.sounds.runningPaths(), QStringList{gong});
    fakes.sounds.finishAll(true);
    // A preview is no hour stroke, so ending it must leave nothing to count down.
    EXPECT_EQ(extra->chimeStrokesLeft(), 0);
}

} // namespace
