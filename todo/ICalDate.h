#pragma once

#include "ICalComponent.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace tovana {
class Clock;
}

// The time zones a calendar file's dates are read in. A TZID is looked up in
// the file's own VTIMEZONE definitions first, then in the system's zone
// database, then among the Windows zone names (which calendars from Windows
// programs use); a name found nowhere gives the default zone. Dates without
// a zone (floating times and whole days) are read in the default zone.
class ICalTimeZones {
public:
    explicit ICalTimeZones(QTimeZone defaultZone);
    ICalTimeZones(const QList<ICalComponent>& definitions, QTimeZone defaultZone);

    const QTimeZone& defaultZone() const { return m_defaultZone; }
    // The file's VTIMEZONE components, as they were read.
    const QList<ICalComponent>& definitions() const { return m_definitions; }
    // The VTIMEZONE whose TZID is tzid, or null.
    const ICalComponent* definition(QStringView tzid) const;

    // The instant at which the wall clock of the zone named tzid shows date
    // and time (an empty tzid: the default zone). A wall time that a change
    // to summer time skips is moved forward by the gap; one that happens twice
    // gives its first occurrence.
    QDateTime atLocalTime(QStringView tzid, QDate date, QTime time) const;

private:
    struct Observance {
        QDateTime start;      // local wall time (as UTC fields) of the first onset
        int offsetFrom = 0;   // seconds east of UTC before the onset
        int offsetTo = 0;     // and after it
        // A yearly rule, when there is one.
        bool yearly = false;
        int month = 0;        // 1..12
        int weekday = 0;      // 1 (Monday) .. 7, 0 for none
        int ordinal = 0;      // 1..5, -1..-5; 0 with a weekday: see monthDays
        QList<int> monthDays; // BYMONTHDAY
        std::optional<QDateTime> until; // UTC
        int count = 0;        // 0 for no limit
        QList<QDateTime> extraStarts; // RDATE, local wall times
    };
    struct Definition {
        std::vector<Observance> observances;
    };
    struct Transition {
        qint64 utc;
        int offsetFrom;
        int offsetTo;
    };
    static Definition parse(const ICalComponent& vtimezone);
    static std::vector<Transition> transitions(const Definition& definition, int year);
    static QDateTime resolve(const Definition& definition, QDate date, QTime time);

    QTimeZone m_defaultZone;
    QList<ICalComponent> m_definitions;
    QHash<QString, Definition> m_parsed;
};

// Date values as the to-do files hold them, in the form
// ICalProperty::valueWithParameters() gives:
//
// | form                                   | instant                                      |
// |----------------------------------------|----------------------------------------------|
// | "TZID=" zone ":" date "T" time         | the wall time in that zone; a trailing "Z"   |
// |   (more parameters may follow the zone; |   (as older versions wrote) is ignored       |
// |   the zone may be in double quotes)    |                                              |
// | "VALUE=DATE:" date, or a date alone    | 00:00 that day in the default zone           |
// | date "T" time "Z"                      | that time in UTC                             |
// | date "T" time                          | floating: the wall time in the default zone  |
//
// A date is eight digits (year, month, day), a time six (hours, minutes,
// seconds). A value of several dates (EXDATE, RDATE) is read by its first.
namespace ICalDate {

// The instant, or an invalid QDateTime (logged) when the value is not a
// readable date: no date is shown for it.
QDateTime dateFromVCALENDAR(QStringView valueWithParameters, const ICalTimeZones& zones);

// The parameters and value of now as a start time: the zone of the clock's
// system ("TZID=Europe/Paris") and its wall time ("20240301T093000"), no
// "Z". A system zone without a name gives the UTC form instead.
struct Value {
    QString parameters;
    QString value;
};
Value strForVCALDateToday(const tovana::Clock& clock);

// now in UTC, "20240301T083000Z": the form of DTSTAMP and COMPLETED.
QString utcStamp(const tovana::Clock& clock);
// An instant in that form.
QString utcStamp(const QDateTime& instant);

// The address of a URL value: the value without its parameters
// ("VALUE=URI:https://example.org/a" and "X-LABEL=Home:https://example.org/a"
// give "https://example.org/a"); a value without parameters is the address.
QString urlStrFromVCALENDAR(QStringView valueWithParameters);

} // namespace ICalDate
