// The alarm options of the clock extra: the alarm sound chosen in the
// "Sounds" submenu (stored for every process, and previewed), the chime and
// alarm options read from the settings, and the check marks and enabled
// states of the "Warn me in" items.

#include "TovanaMenu.h"

#include "AlarmSchedule.h"
#include "ClockSettingsReader.h"
#include "ClockSuiteSettings.h"

#include "SuiteSounds.h"
#include "TovanaNotifications.h"

#include "MenuClockLog.h"
#include "menubar/MenuItemTag.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "sound/Sound.h"
#include "sound/SoundService.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;
using namespace SuiteSettings;
using tovana::Notification;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;

void TovanaMenu::menuSelectedWarnMe(QAction* item)
{
    // The tag holds the item's duration in seconds, as WarnMeLoadingTimes stores it, and its sign
    // decides what follows: warnmeExecute opens the timer preferences for a negative value and
    // otherwise queues a one-time alarm.
    const int seconds = tovana::menuTag(item);
    debugLine(u"menuSelectedWarnMe %1"_s.arg(AlarmSchedule::countdownText(seconds)));
    warnmeExecute(seconds, AlarmRepeat::Once);
    // The check is set only after warnmeExecute, because updateWarnMeMenu clears every check in
    // this menu when the queue changes. Checking first could lose the mark.
    if (seconds > 0) {
        item->setCheckable(true);
        item->setChecked(true);
    } else if (item->isCheckable()) {
        // Qt toggles a checkable action when it is chosen, so for zero or a negative tag that
        // toggle is undone here.
        item->setChecked(false);
    }
}

void TovanaMenu::menuWarningSoundSelected(QAction* item)
{
    if (!SoundsMenu)
        return;
    // This must come first: it moves the check mark and sets iTimerSoundIndex, which is read just
    // below and stored in the shared settings.
    checkAlarmSound(item);
    const int position = iTimerSoundIndex;
    tovana::SettingsDomain& suite = suiteDomain();
    suite.setValue(u"TimerSoundIndex"_s, position);
    const QString path = item->data().toString();
    debugLine(u"selected: %1. %2 - %3"_s.arg(position).arg(item->text(), path));

    if (myTestSound)
        myTestSound->stop();
    if (path.isEmpty()) {
        logLine(u"Error sound length.."_s);
    } else {
        suite.setValue(u"CustomSoundPath"_s, path);
        // Written out before the notice, so every listener reads the new
        // sound from the settings.
        if (const tovana::Status saved = suite.synchronise(); !saved)
            logLine(u"The alarm sound was not saved: %1"_s.arg(saved.error()));
        if (myTestSound)
            myTestSound->deleteLater();
        // The menu object is the parent and the raw pointer is kept for the next preview. The
        // result may be null, in which case the beep below stands in for the sound.
        myTestSound = tovana::Sound::fromFile(path, soundService(), this).release();
        const tovana::Status posted = services.notifications.post(TovanaLoadTimerOptionsNotification);
        if (!posted)
            debugLine(u"%1 not posted: %2"_s.arg(TovanaLoadTimerOptionsNotification, posted.error()));
    }
    if (myTestSound) {
        connect(myTestSound, &tovana::Sound::finished, this, &TovanaMenu::soundDidFinishPlaying);
        myTestSound->play();
    } else {
        soundService().systemBeep();
    }
}

// Does nothing while the submenu is not built yet or when no item has the tag, so the queue's
// slots can call it at any time.
void TovanaMenu::setWarnMenuItemEnabled(int tag, bool enabled)
{
    if (!WarnMenu)
        return;
    if (QAction* item = tovana::itemWithTag(WarnMenu, tag))
        item->setEnabled(enabled);
}

void TovanaMenu::clearWarnMenuChecks()
{
    if (!WarnMenu)
        return;
    for (QAction* item : WarnMenu->actions())
        if (item->isCheckable())
            item->setChecked(false);
}

// A null notification is allowed and means a plain reload without an object text. Nothing is
// written or posted here, so answering the notice that menuWarningSoundSelected posts cannot start
// a loop.
void TovanaMenu::LoadTimerOptions(const Notification* notification)
{
    debugLine(u"LoadTimerOptions %1"_s.arg(notification ? notification->name : u"(none)"_s));
    tovana::SettingsDomain& suite = suiteDomain();
    suite.synchronise();
    const ClockSettingsReader::TimerOptions options =
        ClockSettingsReader::timerOptions(suite, notification ? notification->object.text() : std::nullopt);
    chime = options.chime;
    QuietStart = options.quietStart;
    QuietEnd = options.quietEnd;
    alarmIconIndex = options.alarmIconIndex;
    checkSoundOfSettings();
}

void TovanaMenu::checkSoundOfSettings()
{
    if (!SoundsMenu)
        return;
    // The sound is matched by its path, not by the stored index. The first checkable item with
    // that path wins; with no match, all checks go and the index becomes 0.
    const std::optional<QString> soundPath = soundPathSetting(suiteDomain(), u"CustomSoundPath"_s);
    QAction* chosen = nullptr;
    if (soundPath && !soundPath->isEmpty())
        for (QAction* item : SoundsMenu->actions())
            if (!chosen && item->isCheckable() && item->data().toString() == *soundPath)
                chosen = item;
    checkAlarmSound(chosen);
    if (chosen)
        debugLine(u"iTimerSoundIndex = %1, %2"_s.arg(iTimerSoundIndex).arg(chosen->text()));
}

// Callers must have checked that SoundsMenu exists. A null item means that no sound is chosen.
void TovanaMenu::checkAlarmSound(QAction* item)
{
    for (QAction* other : SoundsMenu->actions())
        if (other->isCheckable())
            other->setChecked(false);
    iTimerSoundIndex = 0;
    if (item) {
        item->setCheckable(true);
        item->setChecked(true);
        // Positions count from 1 and include separators, so the third action gives 3. Zero is left
        // for "none", which is also what an item outside this menu gives (-1 + 1).
        iTimerSoundIndex = int(SoundsMenu->actions().indexOf(item)) + 1;
    }
    TimerPlaySoundIndex = iTimerSoundIndex;
}
