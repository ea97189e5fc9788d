#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tovana {
class Clock;
} // namespace tovana

// One "warn me" alarm as it travels through the suite: a property-list
// dictionary saying when it fires, how it repeats and what it does then.
// The alarms pane keeps the recurring ones in the recurring alarms file, the
// clock extra builds one-shot records for its "Warn me in" menu, and the due
// record is handed to the alarm window application as it is. Readers take a
// missing number or boolean as 0; key order carries no meaning.
using AlarmRecord = QVariantMap;

namespace AlarmKey {
inline const QString RepeatEventType = QStringLiteral("RepeatEventType");     // integer, see AlarmRepeat
inline const QString warnmeat = QStringLiteral("warnmeat");                   // date: fire time
inline const QString Days = QStringLiteral("Days");                           // text "0,1,..." (0 Sunday)
inline const QString DayOfMonth = QStringLiteral("DayOfMonth");               // integer 1..31
inline const QString Month = QStringLiteral("Month");                         // integer 1..12
inline const QString TSpeakAlarm = QStringLiteral("TSpeakAlarm");             // boolean
inline const QString TimerShowDialog = QStringLiteral("TimerShowDialog");     // boolean
inline const QString TimerOpenThis = QStringLiteral("TimerOpenThis");         // boolean
inline const QString TimerPlaySound = QStringLiteral("TimerPlaySound");       // boolean, always true
inline const QString TimerMessages = QStringLiteral("TimerMessages");         // text
inline const QString TimerTitle = QStringLiteral("TimerTitle");               // text
inline const QString TimerOpenThisPath = QStringLiteral("TimerOpenThisPath"); // text: path or address
inline const QString CustomSoundPath = QStringLiteral("CustomSoundPath");     // text; empty: no sound
inline const QString TimerPlaySoundxTimes = QStringLiteral("TimerPlaySoundxTimes"); // integer: extra plays
} // namespace AlarmKey

// The values of RepeatEventType.
namespace AlarmRepeat {
constexpr int CancelNetworkChange = -4; // notification only: disarm the network-change alarm
constexpr int CancelWake = -3;          // notification only: disarm the wake alarm
constexpr int NetworkChange = -2;       // whenever an interface address changes
constexpr int Wake = -1;                // whenever the computer wakes
constexpr int OnDays = 0;               // on the weekdays listed in Days
constexpr int Daily = 1;
constexpr int Weekdays = 2;             // Monday to Friday
constexpr int Weekends = 3;             // Saturday and Sunday
constexpr int Monthly = 4;              // on DayOfMonth
constexpr int Yearly = 5;               // on DayOfMonth of Month
constexpr int Once = 7;                 // at warnmeat; never kept in the file
constexpr int YearlyToo = 9;            // the repeat menu's second yearly entry, as Yearly
} // namespace AlarmRepeat

// Typed reads: a missing key, or one of another type, reads as 0, false or
// empty; numbers stored as reals or booleans count by their value.
int alarmInt(const AlarmRecord& record, const QString& key);
bool alarmBool(const AlarmRecord& record, const QString& key);
QString alarmText(const AlarmRecord& record, const QString& key);
// RepeatEventType when present and a number.
std::optional<int> alarmRepeatType(const AlarmRecord& record);
// warnmeat when it is a date; an invalid QDateTime otherwise.
QDateTime alarmFireDate(const AlarmRecord& record);

// Why a record that came from another process cannot be used as it stands,
// or nothing when it can: warnmeat, when present, must be a date, the flags
// booleans or numbers, the texts texts and the counts numbers.
std::optional<QString> alarmRecordProblem(const AlarmRecord& record);

// The order of pending alarms: earlier fire dates first. Records without a
// fire date compare equal to every record.
bool ORDER_BY_warnmetime(const AlarmRecord& a, const AlarmRecord& b);

// The recurring alarms file: "~/Library/Application Support/
// TovanaRecurringTimers2.plist" through the suite's path mapping, a property
// list array of AlarmRecords in the order of the alarms pane's table.
QString RecurringAlarmsFile();

// What a read of the file gives: the records (empty when no file is there,
// or a folder stands in its place), or none when the file cannot be read
// (not a regular file, no permission, too large) or is not an array
// (logged). Entries that are not dictionaries, or whose values have the
// wrong types, are left out with a log line.
std::optional<QList<AlarmRecord>> readRecurringAlarms(const QString& path = RecurringAlarmsFile());

// Writes the records in one atomic step (a reader sees the old file or the
// new one, never a part). A file there that is not a list of alarms is first
// copied to "<path>.damaged-<yyyyMMdd-HHmmss>" (the clock's local time); one
// that cannot be read at all (a named pipe, no permission) is left alone.
// False, with a log line, when it cannot be written; the previous file then
// stays as it was.
bool writeRecurringAlarms(const QList<AlarmRecord>& records, const tovana::Clock& clock,
                          const QString& path = RecurringAlarmsFile());
// The same with the clock of SettingsStore::process(), for callers not
// handed a clock yet.
bool writeRecurringAlarms(const QList<AlarmRecord>& records, const QString& path = RecurringAlarmsFile());
