/*
 * Decides whether a recurring alarm record is due on a given date, finds the instant it rings that
 * day, and composes the texts that menus show for alarms. Nothing is remembered between calls: the
 * date, the zone and the string look-up come in as arguments. classify() goes by the record's
 * type, todaysFireDate() puts the time read by timeOfDay() on today's date, and stillAheadToday()
 * compares two times within one day.
 */
#include "AlarmSchedule.h"

#include "WarnMeLists.h"

#include "text/FormatText.h"
#include "text/PackedText.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace AlarmSchedule {

namespace {

// Whether one of the comma-separated items of days is the number weekday.
bool listsWeekday(const QString& days, int weekday)
{
    // Only the start of an item counts: "3rd" reads as 3, while "day 3" holds no number.
    static const QRegularExpression leadingNumber(u"^\\s*([+-]?\\d+)"_s);
    for (const QString& item : days.split(u',')) {
        const QRegularExpressionMatch match = leadingNumber.match(item);
        if (match.hasMatch() && match.captured(1).toInt() == weekday)
            return true;
    }
    return false;
}

// The name of the file at path, less its extension.
QString baseName(const QString& path)
{
    // Only the last extension goes, so "Ping.v2.aiff" gives "Ping.v2". An empty path gives an
    // empty name, which entryTitle() takes as no sound.
    return QFileInfo(path).completeBaseName();
}

} // namespace

// The record's own fire date is not looked at, so Timed does not say whether the time of day has
// already passed.
Recurring classify(const AlarmRecord& record, const QDate& today)
{
    const int type = alarmRepeatType(record).value_or(AlarmRepeat::OnDays);
    switch (type) {
    case AlarmRepeat::NetworkChange:
        return Recurring::NetworkChange;
    case AlarmRepeat::Wake:
        return Recurring::Wake;
    case AlarmRepeat::Once:
        return Recurring::Ignored;
    case AlarmRepeat::OnDays: {
        if (!record.contains(AlarmKey::Days))
            return Recurring::NotToday;
        // Sunday is 0 here, 7 in Qt.
        return listsWeekday(alarmText(record, AlarmKey::Days), today.dayOfWeek() % 7) ? Recurring::Timed
                                                                                       : Recurring::NotToday;
    }
    case AlarmRepeat::Weekdays:
        // Qt counts Monday as 1 and Sunday as 7, so 1 to 5 are Monday to Friday.
        return today.dayOfWeek() <= 5 ? Recurring::Timed : Recurring::NotToday;
    case AlarmRepeat::Weekends:
        return today.dayOfWeek() >= 6 ? Recurring::Timed : Recurring::NotToday;
    case AlarmRepeat::Monthly:
        // The day must match exactly: an alarm for day 31 is skipped in a month of 30 days, not
        // moved to its last day.
        return alarmInt(record, AlarmKey::DayOfMonth) == today.day() ? Recurring::Timed : Recurring::NotToday;
    case AlarmRepeat::Yearly:
    case AlarmRepeat::YearlyToo:
        return alarmInt(record, AlarmKey::Month) == today.month() && alarmInt(record, AlarmKey::DayOfMonth) == today.day()
                   ? Recurring::Timed
                   : Recurring::NotToday;
    default:
        // Every day, whatever the kind, for the other values of 0 or more.
        return type >= 0 ? Recurring::Timed : Recurring::Ignored;
    }
}

std::optional<QTime> timeOfDay(const AlarmRecord& record, const QTimeZone& zone)
{
    const QDateTime fireDate = alarmFireDate(record);
    if (!fireDate.isValid())
        return std::nullopt;
    // The zone's offset on the record's own date applies, not today's, so an alarm saved in winter
    // for 08:00 still reads 08:00 in summer. The rebuilt time below drops the milliseconds.
    const QTime time = fireDate.toTimeZone(zone).time();
    return QTime(time.hour(), time.minute(), time.second());
}

std::optional<QDateTime> todaysFireDate(const AlarmRecord& record, const QDateTime& localNow)
{
    const QTimeZone zone = localNow.timeZone();
    const std::optional<QTime> time = timeOfDay(record, zone);
    if (!time)
        return std::nullopt;
    // Built from date and wall-clock time, not by adding seconds to midnight, so 08:00 stays 08:00
    // on a day of 23 or 25 hours.
    QDateTime fireDate(localNow.date(), *time, zone);
    // A time the clocks skip (02:30 on the night summer time starts) does not
    // exist; the alarm rings when the wall clock has moved past the gap.
    for (int hours = 1; !fireDate.isValid() && hours <= 3; ++hours)
        fireDate = QDateTime(localNow.date(), time->addSecs(hours * 3600), zone);
    if (!fireDate.isValid())
        return std::nullopt;
    return fireDate;
}

bool stillAheadToday(const QTime& alarmTime, const QTime& now)
{
    // Minutes stay below 100, so these numbers sort as the times do: 9:59 gives 959 and 10:00
    // gives 1000.
    return alarmTime.hour() * 100 + alarmTime.minute() >= now.hour() * 100 + now.minute();
}

QString countdownText(double seconds)
{
    // 90 gives "90" and 1234567 gives "1.23457e+06".
    return tovana::formatPacked("%g", seconds);
}

QString durationTitle(int seconds, const Lookup& lookup) { return warnMeDurationTitle(seconds, lookup); }

QString entryTitle(const AlarmRecord& record, const QString& time)
{
    const bool opens = alarmBool(record, AlarmKey::TimerOpenThis);
    const QString sound = baseName(alarmText(record, AlarmKey::CustomSoundPath));
    const QString document = opens ? baseName(alarmText(record, AlarmKey::TimerOpenThisPath)) : QString();
    const int plays = alarmInt(record, AlarmKey::TimerPlaySoundxTimes);
    const QString title = alarmText(record, AlarmKey::TimerTitle);
    const bool shows = alarmBool(record, AlarmKey::TimerShowDialog) || alarmBool(record, AlarmKey::TSpeakAlarm);

    // The cases run from the fullest title to the barest, so their order matters. "8:00", "Tea",
    // Ping.aiff and 2 plays give "8:00 - Tea : Ping (2)". All texts go into one arg() call, so a
    // "%1" typed in a title is not filled in.
    if (shows && !sound.isEmpty())
        return u"%1 - %2 : %3 (%4)"_s.arg(time, title, sound, QString::number(plays));
    if (shows)
        return u"%1 - %2"_s.arg(time, title);
    if (opens && !sound.isEmpty())
        return u"%1 (%2) : %3"_s.arg(sound, QString::number(plays), document);
    if (!sound.isEmpty())
        return u"%1 (%2)"_s.arg(sound, QString::number(plays));
    if (opens)
        return document;
    return u"no Actions"_s;
}

QString repetitionWord(int repeatType, const Lookup& lookup)
{
    // The English word, leading space included, is both key and fallback, so editing it here also
    // changes the key looked up.
    const auto word = [&](const QString& text) { return lookup(text, text); };
    switch (repeatType) {
    case AlarmRepeat::Daily:
        return word(u" daily"_s);
    case AlarmRepeat::Weekdays:
        return word(u" weekdays"_s);
    case AlarmRepeat::Weekends:
        return word(u" weekends"_s);
    case AlarmRepeat::Monthly:
        return word(u" monthly"_s);
    case AlarmRepeat::Yearly:
        return word(u" yearly"_s);
    default:
        return {};
    }
}

int durationSeconds(const QVariant& entry) { return warnMeSeconds(entry); }

} // namespace AlarmSchedule
