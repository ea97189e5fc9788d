/*
 * Supplies the snooze periods and builds the alarm that a chosen period leads to. The record is
 * put together from the current settings through the WarnmeSettings readers, so each absent value
 * gets a usable default; nothing is stored or sent here.
 */
#include "WarnmeSnooze.h"

#include "WarnmeSettings.h"

#include "SuiteSounds.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace WarnmeSnooze {

QList<Choice> choices(const Lookup& lookup)
{
    // The order matters: WarnmeSnooze::defaultChoice is an index into this list, and 1 picks the 5
    // minutes (300 seconds).
    return {
        {lookup(u"1 minute"_s), 60},
        {lookup(u"5 minutes"_s), 5 * 60},
        {lookup(u"10 minutes"_s), 10 * 60},
        {lookup(u"15 minutes"_s), 15 * 60},
        {lookup(u"30 minutes"_s), 30 * 60},
        {lookup(u"1 hour"_s), 60 * 60},
    };
}

AlarmRecord record(const tovana::SettingsDomain& settings, const QDateTime& fireDate)
{
    using namespace WarnmeSettings;
    const QString openPath = text(settings, AlarmKey::TimerOpenThisPath).value_or(QString());
    AlarmRecord alarm;
    alarm.insert(AlarmKey::RepeatEventType, AlarmRepeat::Once);
    alarm.insert(AlarmKey::warnmeat, fireDate.toUTC());
    alarm.insert(AlarmKey::TimerMessages, text(settings, AlarmKey::TimerMessages).value_or(u"alert"_s));
    alarm.insert(AlarmKey::TimerTitle, text(settings, AlarmKey::TimerTitle).value_or(u"Tovana"_s));
    alarm.insert(AlarmKey::TSpeakAlarm, flag(settings, AlarmKey::TSpeakAlarm));
    alarm.insert(AlarmKey::TimerShowDialog, flag(settings, AlarmKey::TimerShowDialog));
    // With the switch stored as on but the path absent or empty, this gives false, so the alarm
    // does not ask to open nothing.
    alarm.insert(AlarmKey::TimerOpenThis, flag(settings, AlarmKey::TimerOpenThis) && !openPath.isEmpty());
    alarm.insert(AlarmKey::TimerPlaySoundxTimes, integer(settings, AlarmKey::TimerPlaySoundxTimes, 0));
    alarm.insert(AlarmKey::TimerOpenThisPath, openPath);
    alarm.insert(AlarmKey::CustomSoundPath,
                 soundPathSetting(settings, AlarmKey::CustomSoundPath).value_or(QString()));
    return alarm;
}

} // namespace WarnmeSnooze
