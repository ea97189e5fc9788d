/*
 * Turns an arriving alarm into the plain values the window works from, and answers two questions
 * about them. read() takes either the alarm's own record or, when none came, the alarm settings;
 * the two sources are never mixed. fromRecord remembers which it was, and missedWhileSleeping()
 * depends on it.
 */
#include "AlarmPresentation.h"

#include "WarnmeSettings.h"

#include "AlarmRecord.h"
#include "SuiteSounds.h"

#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;

namespace {

// Unlike a plain toString(), this tells an absent or non-string value (none) from a text that is
// present but empty.
std::optional<QString> recordText(const AlarmRecord& record, const QString& key)
{
    if (record.value(key).typeId() != QMetaType::QString)
        return std::nullopt;
    return record.value(key).toString();
}

} // namespace

AlarmPresentation AlarmPresentation::read(const QVariant& userInfo, const tovana::SettingsDomain& settings)
{
    AlarmPresentation alarm;
    if (userInfo.typeId() == QMetaType::QVariantMap) {
        const AlarmRecord record = userInfo.toMap();
        alarm.fromRecord = true;
        alarm.kind = alarmInt(record, AlarmKey::RepeatEventType);
        alarm.isOpenSet = alarmBool(record, AlarmKey::TimerOpenThis);
        alarm.isSet = alarmBool(record, AlarmKey::TimerShowDialog);
        alarm.speakAlarm = alarmBool(record, AlarmKey::TSpeakAlarm);
        alarm.fireDate = alarmFireDate(record);
        alarm.cntSound = alarmInt(record, AlarmKey::TimerPlaySoundxTimes);
        alarm.soundPath = alarmText(record, AlarmKey::CustomSoundPath);
        if (alarm.isSet || alarm.speakAlarm) {
            alarm.message = recordText(record, AlarmKey::TimerMessages);
            alarm.title = recordText(record, AlarmKey::TimerTitle);
            if (alarm.title && alarm.title->isEmpty())
                alarm.title.reset();
        }
        if (alarm.isOpenSet)
            alarm.openPath = recordText(record, AlarmKey::TimerOpenThisPath);
        return alarm;
    }
    // fromRecord stays false from here on, so such an alarm is never reported as missed.
    alarm.isOpenSet = WarnmeSettings::flag(settings, AlarmKey::TimerOpenThis);
    alarm.isSet = WarnmeSettings::flag(settings, AlarmKey::TimerShowDialog);
    alarm.speakAlarm = WarnmeSettings::flag(settings, AlarmKey::TSpeakAlarm);
    alarm.cntSound = WarnmeSettings::integer(settings, AlarmKey::TimerPlaySoundxTimes, 0);
    // As the clock reads it for its own alarms: until the user picks a sound
    // the suite's alarm sound stands in.
    alarm.soundPath = soundPathSetting(settings, AlarmKey::CustomSoundPath).value_or(QString());
    return alarm;
}

QString AlarmPresentation::spokenText() const
{
    // Both texts go into one arg() call, so a "%2" inside the title is spoken as it stands and not
    // replaced by the message.
    return u"\n %1\n%2\n"_s.arg(title.value_or(QString()), message.value_or(QString()));
}

bool AlarmPresentation::missedWhileSleeping(const QDateTime& now) const
{
    if (!fromRecord || kind < 0 || !fireDate.isValid())
        return false;
    // Both sides are milliseconds: 5000 late is still on time, 5001 is missed. A fire time in the
    // future gives a negative number and so false.
    return fireDate.msecsTo(now) > missedAfter.count();
}
