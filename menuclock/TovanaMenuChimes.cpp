// The chimes of the clock extra: the quarter chimes, the struck and spoken
// hour, and the end of every sound the extra plays (the alarm sound's preview
// included).

#include "TovanaMenu.h"

#include "ClockSuiteSettings.h"

#include "SuiteSounds.h"

#include "calendar/CalendarFormat.h"
#include "MenuClockLog.h"
#include "settings/SettingsDomain.h"
#include "sound/Sound.h"
#include "sound/SoundService.h"
#include "sound/SpeechService.h"
#include "time/Clock.h"
#include "time/Timer.h"

#include <QLocale>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace SuiteSettings;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;

namespace {

// Turns an hour and minute into sound: quiet hours are tested first, then the kind of chime picks
// a part-hour sound or the full hour, which may be spoken, struck or both. The strokes run as a
// loop of signals: HoursSounds plays one, its finished signal reaches soundDidFinishPlaying, and
// that lowers myChimeHourCnt and sets a timer that calls HoursSounds again. myChimeHourCnt holds
// the strokes still to start after the current one, and the part-hour chimes share myChimeSound
// with the strokes. A sound preview ends in the same handler but leaves the count alone.
constexpr auto strokePause = 250ms;
// Twelve strokes take well under this.
constexpr qint64 staleStrokesSeconds = 30 * 60;

// Accepts null, which playChimeFile passes when the file gave no sound.
QString describeSound(const tovana::Sound* sound)
{
    return sound ? u"<Sound %1>"_s.arg(sound->path()) : u"(null)"_s;
}

} // namespace

tovana::SoundService& TovanaMenu::soundService() const
{
    return services.sound;
}

tovana::SpeechService& TovanaMenu::speechService() const
{
    return services.speech;
}

void TovanaMenu::chimeAtMinute(int hour, int minute)
{
    // Hour and minute become one decimal number, so 7:45 is 745 and 21:05 is 2105, to go into the
    // check beside QuietStart and QuietEnd.
    const int g = hour * 100 + minute;
    const QuietHoursCheck quiet = checkQuietHours(g, QuietStart, QuietEnd);
    debugLine(u"logic = %1 %2 - value=%3, QuietStart=%4, QuietEnd=%5"_s.arg(quiet.beforeStart)
                  .arg(quiet.afterEnd)
                  .arg(g)
                  .arg(QuietStart)
                  .arg(QuietEnd));
    // Quiet hours silence everything below, the spoken hour included.
    if (!quiet.maySound)
        return;

    switch (chimeKind(minute, chime)) {
    case ChimeKind::None:
        return;
    case ChimeKind::ThreeQuarter:
        debugLine(u"chime 3/4 hour %1"_s.arg(minute));
        startChime3Quarter();
        return;
    case ChimeKind::Half:
        debugLine(u"chime 1/2 hour %1"_s.arg(minute));
        startChimeHalf();
        return;
    case ChimeKind::Quarter:
        debugLine(u"chime 1/4 hour %1"_s.arg(minute));
        startChimeQuarter();
        return;
    // The full hour leaves the switch while the other kinds return. Speaking and striking are then
    // tested separately, so both may happen.
    case ChimeKind::FullHour:
        break;
    }

    if (chime.bSpeakHour) {
        const QString marker = tovana::CalendarFormat::describeInstant(services.clock.now(),
                                                                       services.clock.systemTimeZone(), u"%p"_s,
                                                                       QLocale());
        const QString text = spokenHour(hour, chime.oClockFlag, marker, [this](const QString& key) {
            return localized(key, key);
        });
        debugLine(u"Speaking %1."_s.arg(text));
        speechService().speak(text);
    }
    // An unset start time skips the test. Exactly 1800 seconds still counts as striking; 1801 is
    // stale.
    if (myChimeHourCnt > 0 && chimeSequenceStarted.isValid()
        && chimeSequenceStarted.secsTo(services.clock.now()) > staleStrokesSeconds) {
        // A stroke that never ended (a player that hangs) would keep every
        // later hour from striking.
        logLine(u"the strokes of the last hour never ended; striking anew"_s);
        // Cleared before stop(), so that a finished signal caused by stopping finds no strokes
        // left and sets no timer.
        myChimeHourCnt = 0;
        if (myChimeSound)
            myChimeSound->stop();
    }
    // A count above zero means strokes are under way, and a second sequence is not started over
    // them.
    if (chime.bChimeHour && myChimeHourCnt == 0) {
        chimeSequenceStarted = services.clock.now();
        // The first stroke is played at once by startChime, so it is left out of the count: for
        // three strokes this stores 2.
        myChimeHourCnt = short(strokeCount(hour, chime.bChimeOnlyOnce) - 1);
        debugLine(u"Chime Hour (%1) %2, for %3 times"_s.arg(chime.bChimeOnlyOnce).arg(hour).arg(myChimeHourCnt));
        startChime();
    }
}

void TovanaMenu::startChime()
{
    HoursSounds();
}

// Plays one stroke. startChime calls it for the first, the pause timer for those after it.
void TovanaMenu::HoursSounds()
{
    // This may be running from the timer's own fired signal, hence deleteLater rather than delete.
    if (WarnTimerHour) {
        WarnTimerHour->invalidate();
        WarnTimerHour->deleteLater();
        WarnTimerHour = nullptr;
    }
    const std::optional<QString> path = soundPathSetting(suiteDomain(), u"CustomChimeSoundPath"_s);
    const bool striking = path && !path->isEmpty() && playChimeFile(*path, u"HoursSounds "_s);
    if (path && !path->isEmpty() && !myChimeSound)
        logLine(u"no Chime hour sound selected"_s);
    // With no stroke playing there is no end to count down from: the strokes
    // left of this hour are dropped, so later hours still strike.
    if (!striking)
        myChimeHourCnt = 0;
}

// The result tells whether a path is set, not whether the sound played.
bool TovanaMenu::playChime(const QString& key)
{
    const std::optional<QString> path = soundPathSetting(suiteDomain(), key);
    if (!path || path->isEmpty())
        return false;
    playChimeFile(*path, {});
    return true;
}

bool TovanaMenu::playChimeFile(const QString& path, const QString& logPrefix)
{
    if (myChimeSound)
        myChimeSound->deleteLater();
    // The pointer moves on at once, so a late finished signal from the old sound no longer matches
    // in soundDidFinishPlaying. The new one is released from its smart pointer and goes by the
    // deleteLater above at the next chime.
    myChimeSound = tovana::Sound::fromFile(path, soundService(), this).release();
    debugLine(u"%1path=%2 NSSound=%3"_s.arg(logPrefix, path, describeSound(myChimeSound)));
    if (!myChimeSound) {
        soundService().systemBeep();
        return false;
    }
    // Connected before play(), so that an end reported during the call is not missed.
    connect(myChimeSound, &tovana::Sound::finished, this, &TovanaMenu::soundDidFinishPlaying);
    return myChimeSound->play();
}

void TovanaMenu::startChimeQuarter()
{
    playChime(u"ChimeQuarterSoundPath"_s);
}

void TovanaMenu::startChimeHalf()
{
    playChime(u"ChimeHalfSoundPath"_s);
}

void TovanaMenu::startChime3Quarter()
{
    playChime(u"Chime3QuarterSoundPath"_s);
}

void TovanaMenu::soundDidFinishPlaying(tovana::Sound* sound, bool success)
{
    // The preview is recognised first and returns, so it cannot use up a stroke of the hour.
    if (sound && sound == myTestSound) {
        myTestSound->deleteLater();
        myTestSound = nullptr;
        return;
    }
    if (myChimeHourCnt > 0 && sound && sound == myChimeSound) {
        // A stroke that failed still counts.
        debugLine(u"mySoundCntDown %1, myChimeHourCnt %2 aBool %3"_s.arg(0).arg(myChimeHourCnt).arg(success ? 1 : 0));
        // For three strokes the count goes 2, 1, 0 at the ends of the first two, each setting the
        // timer. The third ends with the count at 0 and nothing follows.
        --myChimeHourCnt;
        if (WarnTimerHour)
            WarnTimerHour->invalidate();
        WarnTimerHour = new tovana::Timer(services.clock, strokePause, tovana::Timer::Repeat::Once, this);
        connect(WarnTimerHour, &tovana::Timer::fired, this, &TovanaMenu::HoursSounds);
    }
}
