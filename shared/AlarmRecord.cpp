#include "AlarmRecord.h"

#include "SharedLog.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"

#include <QFileInfo>
#include <QMetaType>

using namespace Qt::StringLiterals;
using tovana::logLine;

namespace {

bool isNumber(const QVariant& value)
{
    const int type = value.metaType().id();
    return tovana::PropertyList::isIntegerType(type) || tovana::PropertyList::isRealType(type) || type == QMetaType::Bool;
}

} // namespace

int alarmInt(const AlarmRecord& record, const QString& key)
{
    const QVariant value = record.value(key);
    return isNumber(value) ? value.toInt() : 0;
}

bool alarmBool(const AlarmRecord& record, const QString& key)
{
    const QVariant value = record.value(key);
    return isNumber(value) && value.toDouble() != 0;
}

QString alarmText(const AlarmRecord& record, const QString& key)
{
    const QVariant value = record.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

std::optional<int> alarmRepeatType(const AlarmRecord& record)
{
    const QVariant value = record.value(AlarmKey::RepeatEventType);
    if (!isNumber(value))
        return std::nullopt;
    return value.toInt();
}

QDateTime alarmFireDate(const AlarmRecord& record)
{
    const QVariant value = record.value(AlarmKey::warnmeat);
    return value.metaType().id() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

std::optional<QString> alarmRecordProblem(const AlarmRecord& record)
{
    const auto present = [&](const QString& key) { return record.contains(key); };
    if (present(AlarmKey::warnmeat) && !alarmFireDate(record).isValid())
        return u"warnmeat is not a date"_s;
    for (const QString* key : {&AlarmKey::RepeatEventType, &AlarmKey::DayOfMonth, &AlarmKey::Month,
                               &AlarmKey::TSpeakAlarm, &AlarmKey::TimerShowDialog, &AlarmKey::TimerOpenThis,
                               &AlarmKey::TimerPlaySound, &AlarmKey::TimerPlaySoundxTimes}) {
        if (present(*key) && !isNumber(record.value(*key)))
            return u"%1 is not a number"_s.arg(*key);
    }
    for (const QString* key : {&AlarmKey::Days, &AlarmKey::TimerMessages, &AlarmKey::TimerTitle,
                               &AlarmKey::TimerOpenThisPath, &AlarmKey::CustomSoundPath}) {
        if (present(*key) && record.value(*key).metaType().id() != QMetaType::QString)
            return u"%1 is not a text"_s.arg(*key);
    }
    return std::nullopt;
}

bool ORDER_BY_warnmetime(const AlarmRecord& a, const AlarmRecord& b)
{
    const QDateTime left = alarmFireDate(a);
    const QDateTime right = alarmFireDate(b);
    if (!left.isValid() || !right.isValid())
        return false;
    return left < right;
}

QString RecurringAlarmsFile()
{
    return tovana::Paths::map(u"~/Library/Application Support/TovanaRecurringTimers2.plist"_s);
}

std::optional<QList<AlarmRecord>> readRecurringAlarms(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return QList<AlarmRecord>();
    const auto read = tovana::PropertyList::readFile(path);
    if (!read) {
        logLine(lcShared(), u"recurring alarms: %1 cannot be read: %2"_s.arg(path, read.error()));
        return std::nullopt;
    }
    if (read.value().metaType().id() != QMetaType::QVariantList) {
        logLine(lcShared(), u"recurring alarms: %1 is not a list of alarms"_s.arg(path));
        return std::nullopt;
    }
    QList<AlarmRecord> records;
    const QVariantList entries = read.value().toList();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QVariant& entry = entries.at(i);
        if (entry.metaType().id() != QMetaType::QVariantMap) {
            logLine(lcShared(), u"recurring alarms: entry %1 of %2 is not an alarm; left out"_s.arg(i).arg(path));
            continue;
        }
        const AlarmRecord record = entry.toMap();
        if (const auto problem = alarmRecordProblem(record)) {
            logLine(lcShared(), u"recurring alarms: entry %1 of %2 left out: %3"_s.arg(i).arg(path, *problem));
            continue;
        }
        records.append(record);
    }
    return records;
}

bool writeRecurringAlarms(const QList<AlarmRecord>& records, const QString& path)
{
    QVariantList entries;
    entries.reserve(records.size());
    for (const AlarmRecord& record : records)
        entries.append(record);
    const tovana::Status written = tovana::PropertyList::writeFile(path, entries);
    if (!written) {
        logLine(lcShared(), u"recurring alarms: %1 was not written: %2"_s.arg(path, written.error()));
        return false;
    }
    return true;
}
