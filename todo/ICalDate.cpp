/*
 * Converts between iCalendar date text and QDateTime. dateFromVCALENDAR() splits off the
 * parameters, parses the value and, unless it is a plain UTC time, passes date and time to
 * ICalTimeZones::atLocalTime(). That prefers the definitions parsed by the constructor, then named
 * zones, then the default zone. For a parsed definition, resolve() takes the offset changes listed
 * by transitions() and finds the offset that fits the wall time. Wall times are held as QDateTime
 * labelled UTC, so an offset must be subtracted from their seconds to get a real instant.
 */
#include "ICalDate.h"

#include "ICalendarText.h"
#include "ToDoLog.h"

#include "calendar/TimeZones.h"
#include "time/Clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using tovana::TimeZones;

namespace {

void logLine(const QString& line)
{
    tovana::logLine(lcToDo(), line);
}

void debugLine(const QString& line)
{
    tovana::debugLine(lcToDo(), line);
}

// Accepts ASCII digits only, so signs and spaces fail where toInt() would let them through. Asking
// for a range past the end returns false, which lets callers read fixed positions without checking
// the length first. The output is left untouched on failure.
bool digits(QStringView text, qsizetype from, qsizetype count, int& out)
{
    if (from + count > text.size())
        return false;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

struct DateFields {
    QDate date;
    QTime time{0, 0};
    bool hasTime = false;
    bool utc = false;
};

// "YYYYMMDD", "YYYYMMDDTHHMMSS" or "YYYYMMDDTHHMMSSZ", strictly; of a list,
// the first.
std::optional<DateFields> parseDateTime(QStringView text)
{
    if (const qsizetype comma = text.indexOf(u','); comma >= 0)
        text = text.first(comma);
    text = text.trimmed();
    DateFields fields;
    int year = 0, month = 0, day = 0;
    if (!digits(text, 0, 4, year) || !digits(text, 4, 2, month) || !digits(text, 6, 2, day))
        return std::nullopt;
    fields.date = QDate(year, month, day);
    if (!fields.date.isValid())
        return std::nullopt;
    // The digits read so far prove at least eight characters, so anything not returned here is
    // longer and has a character at index 8.
    if (text.size() == 8)
        return fields;
    int hours = 0, minutes = 0, seconds = 0;
    if (text[8] != u'T' || !digits(text, 9, 2, hours) || !digits(text, 11, 2, minutes) ||
        !digits(text, 13, 2, seconds))
        return std::nullopt;
    // The seconds were read at 13 and 14, so the text has at least 15 characters and the slice is
    // in range.
    const QStringView rest = text.sliced(15);
    if (!rest.isEmpty() && rest.compare(u"Z", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // A leap second is read as the second before it.
    fields.time = QTime(hours, minutes, std::min(seconds, 59));
    // Hour 24 or minute 60 is refused here; seconds cannot fail, as they are already capped at 59.
    if (!fields.time.isValid())
        return std::nullopt;
    fields.hasTime = true;
    fields.utc = !rest.isEmpty();
    return fields;
}

// "+0100", "-0500", "+053000": seconds east of UTC.
std::optional<int> parseOffset(QStringView text)
{
    text = text.trimmed();
    if (text.size() != 5 && text.size() != 7)
        return std::nullopt;
    // Text without a sign gives 0 and is refused below.
    const int sign = text[0] == u'-' ? -1 : text[0] == u'+' ? 1 : 0;
    int hours = 0, minutes = 0, seconds = 0;
    if (!sign || !digits(text, 1, 2, hours) || !digits(text, 3, 2, minutes) ||
        (text.size() == 7 && !digits(text, 5, 2, seconds)))
        return std::nullopt;
    // For "-0530" this is -(5 * 3600 + 30 * 60) = -19800.
    return sign * (hours * 3600 + minutes * 60 + seconds);
}

// Numbers match QDate::dayOfWeek(), Monday 1 to Sunday 7. An unknown code gives 0, which
// transitions() treats as no weekday.
int weekdayNumber(QStringView code)
{
    static const char16_t* const names[] = {u"MO", u"TU", u"WE", u"TH", u"FR", u"SA", u"SU"};
    for (int i = 0; i < 7; ++i)
        if (code.compare(QStringView(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// The UTC label is only a carrier: it gives the wall time a count of seconds with no daylight
// saving rule applied.
QDateTime wall(QDate date, QTime time)
{
    return QDateTime(date, time, QTimeZone::utc());
}

// Prints the fields as they stand; utc only adds the "Z", so the caller has to convert first.
QString formatFields(const QDateTime& dateTime, bool utc)
{
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return QString::asprintf("%04d%02d%02dT%02d%02d%02d%s", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), utc ? "Z" : "");
}

} // namespace

ICalTimeZones::ICalTimeZones(QTimeZone defaultZone) : m_defaultZone(std::move(defaultZone)) {}

ICalTimeZones::ICalTimeZones(const QList<ICalComponent>& definitions, QTimeZone defaultZone)
    : m_defaultZone(std::move(defaultZone)), m_definitions(definitions)
{
    // Definitions without a TZID cannot be looked up and are not parsed. Escapes in the TZID are
    // undone so that the key can match a plain zone name.
    for (const ICalComponent& definition : m_definitions)
        if (const ICalProperty* tzid = definition.property(u"TZID"))
            m_parsed.insert(ICalendarText::unescapeText(tzid->value), parse(definition));
}

// The pointer leads into this object's own list, so it must not outlive the object.
const ICalComponent* ICalTimeZones::definition(QStringView tzid) const
{
    for (const ICalComponent& definition : m_definitions)
        if (const ICalProperty* id = definition.property(u"TZID"); id && ICalendarText::unescapeText(id->value) == tzid)
            return &definition;
    return nullptr;
}

QDateTime ICalTimeZones::atLocalTime(QStringView tzid, QDate date, QTime time) const
{
    if (tzid.isEmpty())
        return TimeZones::atLocalTime(date, time, m_defaultZone);
    // A definition that yielded no usable observance is passed over. resolve() depends on this,
    // since it reads the first transition without checking for an empty list.
    if (const auto it = m_parsed.constFind(tzid.toString()); it != m_parsed.cend() && !it->observances.empty())
        return resolve(*it, date, time);
    if (const tovana::Result<QTimeZone> zone = TimeZones::zoneNamed(tzid))
        return TimeZones::atLocalTime(date, time, *zone);
    // Some calendars write Windows zone names, such as "W. Europe Standard Time", which have to be
    // mapped to an IANA name first.
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid.toUtf8());
    if (!iana.isEmpty())
        if (const tovana::Result<QTimeZone> zone = TimeZones::zoneNamed(QString::fromLatin1(iana)))
            return TimeZones::atLocalTime(date, time, *zone);
    debugLine(u"unknown time zone \"%1\"; read in %2"_s.arg(tzid, QString::fromUtf8(m_defaultZone.id())));
    return TimeZones::atLocalTime(date, time, m_defaultZone);
}

// Reduces each STANDARD or DAYLIGHT part to an observance: when it starts, the offsets before and
// after, and how it repeats. A part lacking a readable DTSTART or TZOFFSETTO is skipped, as no
// transition can be computed from it.
ICalTimeZones::Definition ICalTimeZones::parse(const ICalComponent& vtimezone)
{
    Definition definition;
    for (const ICalComponent& part : vtimezone.components) {
        if (part.name != u"STANDARD" && part.name != u"DAYLIGHT")
            continue;
        const ICalProperty* start = part.property(u"DTSTART");
        const ICalProperty* from = part.property(u"TZOFFSETFROM");
        const ICalProperty* to = part.property(u"TZOFFSETTO");
        const std::optional<DateFields> startFields = start ? parseDateTime(start->value) : std::nullopt;
        const std::optional<int> offsetTo = to ? parseOffset(to->value) : std::nullopt;
        if (!startFields || !offsetTo)
            continue;
        Observance observance;
        observance.start = wall(startFields->date, startFields->time);
        observance.offsetTo = *offsetTo;
        // Without a readable TZOFFSETFROM the two offsets are equal, so the onset changes nothing
        // but still fixes the offset in force.
        observance.offsetFrom = from ? parseOffset(from->value).value_or(*offsetTo) : *offsetTo;
        if (const ICalProperty* rule = part.property(u"RRULE")) {
            bool yearly = false;
            for (QStringView item : QStringView(rule->value).split(u';')) {
                const qsizetype eq = item.indexOf(u'=');
                if (eq < 0)
                    continue;
                const QStringView key = item.first(eq);
                const QStringView value = item.sliced(eq + 1);
                if (key.compare(u"FREQ", Qt::CaseInsensitive) == 0)
                    yearly = value.compare(u"YEARLY", Qt::CaseInsensitive) == 0;
                else if (key.compare(u"BYMONTH", Qt::CaseInsensitive) == 0)
                    observance.month = value.split(u',').constFirst().toInt();
                else if (key.compare(u"BYDAY", Qt::CaseInsensitive) == 0) {
                    const QStringView day = value.split(u',').constFirst().trimmed();
                    if (day.size() >= 2) {
                        // "-1SU" gives weekday 7 and ordinal -1. Plain "SU" gives ordinal 0, and
                        // the day is then picked with the help of BYMONTHDAY.
                        observance.weekday = weekdayNumber(day.last(2));
                        observance.ordinal = day.size() > 2 ? day.first(day.size() - 2).toInt() : 0;
                    }
                } else if (key.compare(u"BYMONTHDAY", Qt::CaseInsensitive) == 0) {
                    for (QStringView d : value.split(u','))
                        if (const int n = d.toInt(); n >= 1 && n <= 31)
                            observance.monthDays << n;
                } else if (key.compare(u"UNTIL", Qt::CaseInsensitive) == 0) {
                    if (const std::optional<DateFields> until = parseDateTime(value)) {
                        // A date alone covers that whole day. Without a "Z" the limit is wall time
                        // before the change, so offsetFrom turns it into an instant, the form
                        // transitions() compares with.
                        QDateTime instant = wall(until->date, until->hasTime ? until->time : QTime(23, 59, 59));
                        if (!until->utc)
                            instant = instant.addSecs(-observance.offsetFrom);
                        observance.until = instant;
                    }
                } else if (key.compare(u"COUNT", Qt::CaseInsensitive) == 0) {
                    // Unreadable or negative counts become 0, which transitions() takes as no
                    // limit.
                    observance.count = std::max(0, value.toInt());
                }
            }
            // With any other frequency only DTSTART and the RDATE entries give onsets.
            observance.yearly = yearly;
            // An unreadable BYMONTH converts to 0 and falls back to the month of DTSTART.
            if (observance.month < 1 || observance.month > 12)
                observance.month = startFields->date.month();
        }
        for (const ICalProperty& property : part.properties)
            if (property.name == u"RDATE")
                for (QStringView one : QStringView(property.value).split(u','))
                    if (const std::optional<DateFields> extra = parseDateTime(one))
                        observance.extraStarts << wall(extra->date, extra->time);
        definition.observances.push_back(std::move(observance));
    }
    return definition;
}

// Lists the offset changes needed to resolve a wall time in the given year. Yearly rules are
// worked out from the year before to the year after, so a date in early January still finds the
// change that preceded it. Each observance adds at least its own start, so the list is empty only
// for a definition without observances.
std::vector<ICalTimeZones::Transition> ICalTimeZones::transitions(const Definition& definition, int year)
{
    std::vector<Transition> list;
    for (const Observance& o : definition.observances) {
        const auto add = [&](const QDateTime& onsetWall) {
            // An onset is wall time on the clock in force before the change, hence offsetFrom:
            // 02:00 with an offset of 3600 is 01:00 UTC.
            list.push_back({onsetWall.toSecsSinceEpoch() - o.offsetFrom, o.offsetFrom, o.offsetTo});
        };
        add(o.start);
        for (const QDateTime& extra : o.extraStarts)
            add(extra);
        if (!o.yearly)
            continue;
        // The start's own year is left out because o.start has been added above.
        for (int y = std::max(year - 1, o.start.date().year() + 1); y <= year + 1; ++y) {
            // The difference is the number of yearly onsets before y. With a count of 3 from 2000,
            // the years 2000 to 2002 pass and 2003 stops the loop.
            if (o.count && y - o.start.date().year() >= o.count)
                break;
            const QDate first(y, o.month, 1);
            QDate day;
            if (o.weekday && o.ordinal > 0) {
                // Second Sunday of March 2024: the 1st is a Friday (5), so (7 - 5 + 7) % 7 = 2,
                // plus 7 days, leads to the 10th.
                day = first.addDays((o.weekday - first.dayOfWeek() + 7) % 7 + 7 * (o.ordinal - 1));
            } else if (o.weekday && o.ordinal < 0) {
                const QDate last(y, o.month, first.daysInMonth());
                // Last Sunday of October 2024: the 31st is a Thursday (4), so (4 - 7 + 7) % 7 = 4
                // days back gives the 27th. Ordinal -2 goes back another week.
                day = last.addDays(-((last.dayOfWeek() - o.weekday + 7) % 7) + 7 * (o.ordinal + 1));
            } else if (o.weekday) {
                // A weekday without ordinal combines with the listed days: Sunday with 8 to 14
                // means the second Sunday. If none matches, day stays invalid and the year is
                // skipped.
                for (int d : o.monthDays)
                    if (const QDate candidate(y, o.month, d); candidate.isValid() && candidate.dayOfWeek() == o.weekday) {
                        day = candidate;
                        break;
                    }
            } else {
                day = QDate(y, o.month, o.monthDays.isEmpty() ? o.start.date().day() : o.monthDays.constFirst());
            }
            // Drops a fifth weekday that runs into the next month, and 29 February in ordinary
            // years.
            if (!day.isValid() || day.month() != o.month)
                continue;
            const QDateTime onset = wall(day, o.start.time());
            // Later years only give later onsets, so the first one past the limit ends the rule.
            if (o.until && onset.toSecsSinceEpoch() - o.offsetFrom > o.until->toSecsSinceEpoch())
                break;
            add(onset);
        }
    }
    // The order matters to offsetAt() in resolve(), which stops at the first transition after the
    // instant it is given.
    std::sort(list.begin(), list.end(), [](const Transition& a, const Transition& b) { return a.utc < b.utc; });
    return list;
}

QDateTime ICalTimeZones::resolve(const Definition& definition, QDate date, QTime time)
{
    const qint64 local = wall(date, time).toSecsSinceEpoch();
    const std::vector<Transition> list = transitions(definition, date.year());
    const auto offsetAt = [&list](qint64 utc) {
        // Before the first known change, the offset that change started from applies.
        int offset = list.front().offsetFrom;
        for (const Transition& t : list) {
            if (t.utc > utc)
                break;
            offset = t.offsetTo;
        }
        return offset;
    };
    std::optional<qint64> best;
    int bestOffset = 0;
    const auto tryOffset = [&](int offset) {
        const qint64 utc = local - offset;
        // An offset counts only if it is in force at the instant it produces. When clocks go back,
        // two can qualify: for 02:30 with offsets 7200 and 3600 and the change at 01:00 UTC, both
        // 00:30 and 01:30 UTC fit, and the earlier is kept.
        if (offsetAt(utc) == offset && (!best || utc < *best)) {
            best = utc;
            bestOffset = offset;
        }
    };
    for (const Transition& t : list) {
        tryOffset(t.offsetFrom);
        tryOffset(t.offsetTo);
    }
    if (!best) {
        // A wall time the change to summer time skipped: moved on by the gap.
        bestOffset = offsetAt(local);
        // Finds the change whose gap contains the wall time. For 02:30, with offsets going from
        // 3600 to 7200 at 01:00 UTC, the gap runs from 02:00 to 03:00; the old offset gives 01:30
        // UTC, which then reads as 03:30.
        for (const Transition& t : list)
            if (t.offsetTo > t.offsetFrom && t.utc + t.offsetFrom <= local && local < t.utc + t.offsetTo) {
                bestOffset = t.offsetFrom;
                break;
            }
        best = local - bestOffset;
        // The offset is looked up again because the instant now lies after the change.
        bestOffset = offsetAt(*best);
    }
    // The result carries a fixed offset rather than the zone's rules, so adding days to it will
    // not follow later clock changes.
    return QDateTime::fromSecsSinceEpoch(*best, QTimeZone(bestOffset));
}

namespace ICalDate {

QDateTime dateFromVCALENDAR(QStringView valueWithParameters, const ICalTimeZones& zones)
{
    QStringView parameters;
    QStringView value;
    ICalendarText::splitValueWithParameters(valueWithParameters, parameters, value);
    const std::optional<DateFields> fields = parseDateTime(value);
    if (!fields) {
        // The text is cut to 120 characters to keep a malformed value from flooding the log.
        // Callers get an invalid QDateTime.
        logLine(u"bad date: %1"_s.arg(valueWithParameters.left(120)));
        return {};
    }
    const std::optional<QString> tzid = ICalendarText::parameterValue(parameters, u"TZID");
    // A date without time means midnight in its own zone, or in the default zone if no TZID is
    // given.
    if (!fields->hasTime)
        return zones.atLocalTime(tzid.value_or(QString()), fields->date, QTime(0, 0));
    // With a zone, a "Z" after the time (what older versions of this program
    // wrote) does not make it UTC: the time is the zone's wall time.
    if (tzid && !tzid->isEmpty())
        return zones.atLocalTime(*tzid, fields->date, fields->time);
    if (fields->utc)
        return QDateTime(fields->date, fields->time, QTimeZone::utc());
    // A time with neither zone nor "Z" is floating and is read in the default zone.
    return zones.atLocalTime({}, fields->date, fields->time);
}

// Gives the current time with the system zone's name as TZID. If that name is empty or unknown, a
// reader could not resolve it, so a UTC stamp without parameters is returned instead.
Value strForVCALDateToday(const tovana::Clock& clock)
{
    const QTimeZone zone = clock.systemTimeZone();
    const QString id = QString::fromUtf8(zone.id());
    if (id.isEmpty() || !TimeZones::isKnownZoneName(id))
        return {QString(), utcStamp(clock)};
    return {u"TZID="_s + id, formatFields(clock.now().toTimeZone(zone), false)};
}

QString utcStamp(const tovana::Clock& clock)
{
    return utcStamp(clock.now());
}

QString utcStamp(const QDateTime& instant)
{
    return formatFields(instant.toUTC(), true);
}

QString urlStrFromVCALENDAR(QStringView valueWithParameters)
{
    QStringView parameters;
    QStringView value;
    ICalendarText::splitValueWithParameters(valueWithParameters, parameters, value);
    return value.toString();
}

} // namespace ICalDate
