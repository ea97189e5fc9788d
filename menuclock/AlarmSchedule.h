#pragma once

#include "AlarmRecord.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// The decisions of the alarm engine and its menus that need no menu, timer or
// notification: which recurring alarms are due today and when, and the texts
// the menus show. Times are wall-clock times of the zone given.
namespace AlarmSchedule {

// What a recurring record of the file becomes today.
enum class Recurring {
    Timed,          // due today: queue it at todaysFireDate()
    NotToday,       // a timed kind that is not due today
    Wake,           // armed as the wake alarm
    NetworkChange,  // armed as the network-change alarm
    Ignored,        // cancel forms, one-shot records and unknown negative kinds
};

// The kind of the record today, `today` being the local date now.
// RepeatEventType missing counts as 0. For the "on these weekdays" kind the
// items of Days are whole numbers after leading spaces ("1, 3,5"); an item
// holding no number matches no day, and a record without Days is never due.
Recurring classify(const AlarmRecord& record, const QDate& today);

// The record's time of day: its warnmeat read in zone, to the second. None
// when the record has no date.
std::optional<QTime> timeOfDay(const AlarmRecord& record, const QTimeZone& zone);

// Today's fire time of a due record: today's date at the record's time of day
// in the zone of localNow (a time the clocks skip rings as the gap ends, an
// hour later). None when the record has no date.
std::optional<QDateTime> todaysFireDate(const AlarmRecord& record, const QDateTime& localNow);

// Whether a due record is still ahead today: its hour * 100 + minute is at
// least now's. Seconds are not compared, so an alarm of the current minute
// counts as ahead (and fires at once).
bool stillAheadToday(const QTime& alarmTime, const QTime& now);

// The count-down object: seconds in "%g" form (six significant digits,
// exponent form for large values) in the C locale.
QString countdownText(double seconds);

// A strings-table look-up: the localized text for key, else fallback.
using Lookup = std::function<QString(const QString& key, const QString& fallback)>;

// The title of a "Warn me in" duration item of `seconds`.
QString durationTitle(int seconds, const Lookup& lookup);

// The title of a pending alarm's entry in the alarm status item's menu;
// `time` is its fire time as the menu-bar clock formats it.
QString entryTitle(const AlarmRecord& record, const QString& time);

// The repetition word of the cancel question (" daily", ...), looked up;
// empty for kinds without one.
QString repetitionWord(int repeatType, const Lookup& lookup);

// A whole number of seconds from a duration list entry: a text or a number;
// a text that is no number reads as 0.
int durationSeconds(const QVariant& entry);

} // namespace AlarmSchedule
