/*
 * Turns the contents of an alarm editor into a key-value record, and turns such records back into
 * the texts of a table. A build settles the type first, then the date, then the weekdays, and
 * stops with a reason at the first thing that does not fit, so no half-filled record is returned.
 * The repeat type steers the work: the same numbers choose the titles, the fields in use, the
 * fixed weekdays and the wording of the time column. Nothing is kept between calls but one
 * constant table; time zone, locale and home folder come in as arguments.
 */
#include "AlarmRecordBuilder.h"

#include "calendar/CalendarFormat.h"
#include "text/FormatText.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace AlarmRecordBuilder {

// The table is built at the first call and then shared, so the reference stays good after the call
// returns.
const QList<RepeatItem>& repeatItems()
{
    static const QList<RepeatItem> items = {
        {AlarmRepeat::OnDays, u"Days of the Week"},
        {AlarmRepeat::Daily, u"Every Day"},
        {AlarmRepeat::Weekdays, u"Weekdays"},
        {AlarmRepeat::Weekends, u"Weekends"},
        {AlarmRepeat::Monthly, u"Monthly"},
        {AlarmRepeat::Yearly, u"Yearly"},
        {6, u""},
        {AlarmRepeat::Once, u"Once"},
        {8, u""},
        {AlarmRepeat::Wake, u"On Wake from Sleep"},
        {AlarmRepeat::NetworkChange, u"On Network Change"},
        {AlarmRepeat::YearlyToo, u"Anniversary"},
    };
    return items;
}

// Entries are matched by tag, not by position. The separators carry an empty title, so 6 and 8
// give the same empty text as an unknown type.
QString repeatTitle(int type)
{
    for (const RepeatItem& item : repeatItems()) {
        if (item.tag == type)
            return QString::fromUtf16(item.title);
    }
    return {};
}

// The four flags are weekdays, time, day of month and month, in that order. A result with all four
// false (wake, network change) is not the same as no result: buildRecord accepts the first as a
// type without fields and refuses the second.
std::optional<FieldStates> fieldStatesFor(int type)
{
    switch (type) {
    case AlarmRepeat::NetworkChange:
    case AlarmRepeat::Wake:
        return FieldStates{};
    case AlarmRepeat::OnDays:
        return FieldStates{true, true, false, false};
    case AlarmRepeat::Daily:
    case AlarmRepeat::Weekdays:
    case AlarmRepeat::Weekends:
    case AlarmRepeat::Once:
        return FieldStates{false, true, false, false};
    case AlarmRepeat::Monthly:
        return FieldStates{false, true, true, false};
    case AlarmRepeat::Yearly:
    case AlarmRepeat::YearlyToo:
        return FieldStates{false, true, true, true};
    default:
        return std::nullopt;
    }
}

QString fixedDaysOf(int type)
{
    switch (type) {
    case AlarmRepeat::Daily:
        return u"0,1,2,3,4,5,6"_s;
    case AlarmRepeat::Weekdays:
        return u"1,2,3,4,5"_s;
    case AlarmRepeat::Weekends:
        return u"0,6"_s;
    default:
        return {};
    }
}

// Keeps the order of the text and drops repeats: "3, 1,3,x,9" gives 3 and 1. An empty text splits
// into one empty item, which does not parse, so the list comes back empty.
QList<int> daysOf(const QString& days)
{
    QList<int> out;
    for (const QString& item : days.split(u',')) {
        bool ok = false;
        const int day = item.trimmed().toInt(&ok);
        if (ok && day >= 0 && day <= 6 && !out.contains(day))
            out << day;
    }
    return out;
}

// Sorts a copy, then skips repeats and numbers outside 0 to 6: 5, 1, 1, 9 gives "1,5". When
// nothing usable is left the text is empty, which buildRecord reads as no day checked.
QString daysText(const QList<int>& checked)
{
    QList<int> days = checked;
    std::sort(days.begin(), days.end());
    QStringList parts;
    for (int day : days) {
        if (day >= 0 && day <= 6 && !parts.contains(QString::number(day)))
            parts << QString::number(day);
    }
    return parts.join(u',');
}

namespace {

bool isYearly(int type) { return type == AlarmRepeat::Yearly || type == AlarmRepeat::YearlyToo; }

// The first date from (year, month) on, month by month for a monthly alarm
// and year by year for a yearly one, that has the day.
QDate firstDateWithDay(int year, int month, int day, bool yearly)
{
    // The limit is 96 years for a yearly search and 8 years for a monthly one. 29 February returns
    // after eight years at the latest (2096 to 2104), and a month too short for the day is
    // followed by one with 31 days, so days that passed buildRecord's checks are found well within
    // it.
    for (int step = 0; step < 12 * 8; ++step) {
        const QDate date(year, month, day);
        if (date.isValid())
            return date;
        // A yearly search must keep its month: 29 February from 2025 tries 2026 and 2027 and ends
        // in 2028. A monthly one for day 31 from April goes on to 31 May, and after December the
        // year moves on.
        if (yearly) {
            ++year;
        } else if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return {};
}

} // namespace

tovana::Result<AlarmRecord> buildRecord(const Editor& editor, const QDateTime& when, const QTimeZone& zone)
{
    using Refused = tovana::Result<AlarmRecord>;
    const int type = editor.type;
    if (!fieldStatesFor(type) || type == AlarmRepeat::CancelWake || type == AlarmRepeat::CancelNetworkChange)
        return Refused::failure(u"%1 is no kind of alarm"_s.arg(type));
    // Day, month and time of day are taken in the given zone, since the same instant can fall on
    // another date elsewhere.
    const QDateTime local = when.toTimeZone(zone);
    if (!local.isValid())
        return Refused::failure(u"no time for the alarm"_s);

    // Types without date fields store the day and month of `when`; monthly and yearly ones replace
    // both below.
    int dayOfMonth = local.date().day();
    int month = local.date().month();
    QDateTime fireDate = when;
    if (type == AlarmRepeat::Monthly || isYearly(type)) {
        dayOfMonth = editor.dayOfMonth;
        month = editor.month;
        if (dayOfMonth < 1 || dayOfMonth > 31)
            return Refused::failure(u"%1 is no day of a month"_s.arg(editor.dayOfMonth));
        // Checked for a monthly alarm too: its date search ignores the chosen month, but the
        // record still stores it.
        if (month < 1 || month > 12)
            return Refused::failure(u"%1 is no month"_s.arg(editor.month));
        // 29 February is a day, of leap years only.
        if (isYearly(type) && !QDate(2000, month, dayOfMonth).isValid())
            return Refused::failure(u"there is no day %1 in month %2"_s.arg(dayOfMonth).arg(month));
        // A monthly search starts in the month of `when`, a yearly one in the chosen month of that
        // year. The day is not compared with `when`: a monthly alarm for day 5 made on 20 June
        // gets 5 June.
        const QDate date = firstDateWithDay(local.date().year(), isYearly(type) ? month : local.date().month(),
                                            dayOfMonth, isYearly(type));
        fireDate = QDateTime(date, local.time(), zone);
        // A time the clocks skip on that one day: only the time of day counts,
        // so the day after stands in.
        if (!fireDate.isValid())
            fireDate = QDateTime(date.addDays(1), local.time(), zone);
        if (!fireDate.isValid())
            return Refused::failure(u"no fire date for day %1 of month %2"_s.arg(dayOfMonth).arg(month));
    }

    QString days;
    if (type == AlarmRepeat::OnDays) {
        days = daysText(editor.checkedDays);
        if (days.isEmpty())
            return Refused::failure(u"no day of the week is checked"_s);
    } else {
        days = fixedDaysOf(type);
    }

    // Title and message are kept only when a dialog or speech will use them. Otherwise their keys
    // are still inserted, with empty texts.
    const bool tells = editor.dialog || editor.speak;
    AlarmRecord record;
    record.insert(AlarmKey::RepeatEventType, type);
    // Stored in UTC; cellText converts it back with the zone it is given.
    record.insert(AlarmKey::warnmeat, fireDate.toUTC());
    record.insert(AlarmKey::Days, days);
    record.insert(AlarmKey::DayOfMonth, dayOfMonth);
    record.insert(AlarmKey::Month, month);
    record.insert(AlarmKey::TSpeakAlarm, editor.speak);
    record.insert(AlarmKey::TimerShowDialog, editor.dialog);
    record.insert(AlarmKey::TimerOpenThis, editor.open);
    record.insert(AlarmKey::TimerPlaySound, true);
    record.insert(AlarmKey::TimerMessages, tells ? editor.message : QString());
    record.insert(AlarmKey::TimerTitle, tells ? editor.title : QString());
    record.insert(AlarmKey::TimerOpenThisPath, editor.open ? editor.openPath : QString());
    record.insert(AlarmKey::CustomSoundPath, editor.soundPath);
    record.insert(AlarmKey::TimerPlaySoundxTimes, editor.extraPlays);
    return record;
}

bool hasSingleOfType(const QList<AlarmRecord>& records, int type)
{
    return std::any_of(records.cbegin(), records.cend(),
                       [type](const AlarmRecord& record) { return alarmRepeatType(record) == type; });
}

QString cellText(const AlarmRecord& record, int column, const QTimeZone& zone, const QLocale& locale,
                 const QString& home)
{
    const int type = alarmInt(record, AlarmKey::RepeatEventType);
    switch (column) {
    case 1: {
        const QDateTime fire = alarmFireDate(record);
        const QString time =
            fire.isValid() ? tovana::CalendarFormat::describeInstant(fire, zone, u"%I:%M%p", locale) : QString();
        // The range test relies on the numeric order of the type constants, so a new value between
        // these two would be shown as a bare time.
        if ((type >= AlarmRepeat::OnDays && type <= AlarmRepeat::Weekends) || type == AlarmRepeat::Once)
            return time;
        if (type == AlarmRepeat::Monthly)
            return tovana::fillFormat(u"%@ on day %d"_s, {time, alarmInt(record, AlarmKey::DayOfMonth)});
        // The day comes before the month: 29 February ends in "29/2".
        if (isYearly(type))
            return tovana::fillFormat(u"%@ %d/%d"_s, {time, alarmInt(record, AlarmKey::DayOfMonth),
                                                      alarmInt(record, AlarmKey::Month)});
        if (type == AlarmRepeat::Wake || type == AlarmRepeat::NetworkChange)
            return u"-"_s;
        // Only types that none of the tests above took get here. A separator or an unknown number
        // has no title, so the cell stays blank.
        return repeatTitle(type);
    }
    case 2:
        return repeatTitle(type);
    case 3:
        return alarmText(record, AlarmKey::TimerTitle);
    case 4:
        return alarmText(record, AlarmKey::TimerMessages);
    case 5: {
        const QString sound = alarmText(record, AlarmKey::CustomSoundPath);
        if (sound.isEmpty())
            return {};
        // The record counts the extra plays, the cell all of them: "Ping.aiff" with 2 stored shows
        // as "Ping (3)".
        return u"%1 (%2)"_s.arg(QFileInfo(sound).completeBaseName()).arg(alarmInt(record, AlarmKey::TimerPlaySoundxTimes) + 1);
    }
    case 6: {
        QString path = alarmText(record, AlarmKey::TimerOpenThisPath);
        // The slash keeps a sibling folder from matching: with home "/home/u", "/home/u/a" becomes
        // "~/a" but "/home/u2/a" stays whole.
        if (!home.isEmpty() && (path == home || path.startsWith(home + u'/')))
            path = u'~' + path.mid(home.size());
        return path;
    }
    default:
        return {};
    }
}

} // namespace AlarmRecordBuilder
