/*
 * Reads typed values out of alarm dictionaries, checks and orders such records, and loads and
 * saves the recurring ones as a property list. Both loading and saving go through readRecurring,
 * which reports the usable records together with the state the file was found in. The public
 * reader passes on the records alone. The writer needs the state alone: it looks at the file again
 * just before replacing it, so that the replacement knows what it is about to overwrite.
 */
#include "AlarmRecord.h"

#include "SharedLog.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsStore.h"
#include "storage/StoredFile.h"

#include <QFileInfo>
#include <QMetaType>

using namespace Qt::StringLiterals;
using tovana::logLine;

namespace {

// Booleans count as numbers, but a text such as "5" does not, although QVariant itself would
// convert it.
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
    // Compared as a real, so 0.4 reads as true; a conversion to int would make it 0 and therefore
    // false.
    return isNumber(value) && value.toDouble() != 0;
}

QString alarmText(const AlarmRecord& record, const QString& key)
{
    const QVariant value = record.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

// Nothing is kept apart from 0 here, because 0 is a real repeat type (AlarmRepeat::OnDays);
// alarmInt would make a record without the key look like one.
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
    // The type is tested first because QVariant would also turn a text in ISO format into a date.
    return value.metaType().id() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

std::optional<QString> alarmRecordProblem(const AlarmRecord& record)
{
    const auto present = [&](const QString& key) { return record.contains(key); };
    // An absent fire date is accepted; one that is present fails both when it has another type and
    // when it is a date value that is not valid.
    if (present(AlarmKey::warnmeat) && !alarmFireDate(record).isValid())
        return u"warnmeat is not a date"_s;
    // Types alone are checked, not ranges, and the first mismatch ends the check, so the answer
    // names one key at most.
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

namespace {

// What the recurring alarms file at path holds, and in what state it was
// found (Damaged: there, but not a list of alarms).
struct RecurringRead {
    tovana::StoredFile::State state = tovana::StoredFile::State::Missing;
    // Unset exactly when state ends as Damaged or Unreadable; a missing file gives an empty list
    // instead, so callers can tell "no alarms" from "alarms that could not be read".
    std::optional<QList<AlarmRecord>> records;
};

RecurringRead readRecurring(const QString& path)
{
    using tovana::StoredFile;
    RecurringRead out;
    // Answered before StoredFile is asked, so a folder counts as a missing file, with state left
    // at Missing and nothing logged.
    if (QFileInfo(path).isDir()) {
        out.records = QList<AlarmRecord>();
        return out;
    }
    const StoredFile::Read read = StoredFile::read(path);
    out.state = read.state;
    switch (read.state) {
    case StoredFile::State::Missing:
        out.records = QList<AlarmRecord>();
        return out;
    case StoredFile::State::Damaged:
    case StoredFile::State::Unreadable:
        logLine(lcShared(), u"recurring alarms: %1 cannot be read: %2"_s.arg(path, read.reason));
        return out;
    case StoredFile::State::Good:
        break;
    }
    const auto parsed = tovana::PropertyList::parse(read.bytes);
    if (!parsed) {
        logLine(lcShared(), u"recurring alarms: %1 cannot be read: %2"_s.arg(path, parsed.error()));
        // The bytes themselves were read well, so state still says Good; it has to be lowered for
        // the writer to treat the old contents as damaged.
        out.state = StoredFile::State::Damaged;
        return out;
    }
    if (parsed.value().metaType().id() != QMetaType::QVariantList) {
        logLine(lcShared(), u"recurring alarms: %1 is not a list of alarms"_s.arg(path));
        out.state = StoredFile::State::Damaged;
        return out;
    }
    QList<AlarmRecord> records;
    const QVariantList entries = parsed.value().toList();
    // An unusable entry costs only itself: the rest keep their order and state stays Good. The
    // logged number counts from 0, so the second entry appears as 1.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QVariant& entry = entries.at(i);
        if (entry.metaType().id() != QMetaType::QVariantMap) {
            logLine(lcShared(), u"recurring alarms: entry %1 of %2 is not an alarm; left out"_s.arg(i).arg(path));
            continue;
        }
        const AlarmRecord record = entry.toMap();
        if (const auto problem = alarmRecordProblem(record)) {
            // Path and problem go into one arg call, so a "%3" inside the path is not taken for
            // the place of the problem.
            logLine(lcShared(), u"recurring alarms: entry %1 of %2 left out: %3"_s.arg(i).arg(path, *problem));
            continue;
        }
        records.append(record);
    }
    out.records = std::move(records);
    return out;
}

} // namespace

std::optional<QList<AlarmRecord>> readRecurringAlarms(const QString& path)
{
    return readRecurring(path).records;
}

bool writeRecurringAlarms(const QList<AlarmRecord>& records, const tovana::Clock& clock, const QString& path)
{
    QVariantList entries;
    entries.reserve(records.size());
    for (const AlarmRecord& record : records)
        entries.append(record);
    // The whole text is built before the file is touched, so records that cannot be expressed as a
    // property list leave the old file alone.
    const tovana::Result<QByteArray> xml = tovana::PropertyList::toXml(entries);
    if (!xml) {
        logLine(lcShared(), u"recurring alarms: %1 was not written: %2"_s.arg(path, xml.error()));
        return false;
    }
    // A folder in the file's place is refused by the replacement itself.
    const tovana::StoredFile::State current =
        QFileInfo(path).isDir() ? tovana::StoredFile::State::Missing : readRecurring(path).state;
    const auto written = tovana::StoredFile::replaceAfterRead(path, *xml, current, clock);
    if (!written) {
        logLine(lcShared(), u"recurring alarms: %1 was not written: %2"_s.arg(path, written.error()));
        return false;
    }
    if (!written->damagedCopy.isEmpty())
        logLine(lcShared(), u"recurring alarms: the damaged %1 is kept as %2"_s.arg(path, written->damagedCopy));
    return true;
}

bool writeRecurringAlarms(const QList<AlarmRecord>& records, const QString& path)
{
    return writeRecurringAlarms(records, tovana::SettingsStore::process().clock(), path);
}
