#pragma once

#include "core/Result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <QTimeZone>

namespace tovana {

// Time zones of the system database, looked up by IANA name, and calendar
// arithmetic on the wall clock of a zone.
//
// Zone names arrive from settings files and from other processes, so they are
// checked before anything else sees them: a name must be spelt like a zone id
// (components of letters, digits, "_", "+" and "-", separated by single "/"),
// may not start with "/" nor contain ".", and must be known to the database.
// Only then is it used to find the zone, which keeps hostile names such as
// "../etc/passwd" from ever reaching the file system.
//
// Instants are QDateTime values of any Qt::TimeSpec (they stand for the moment,
// not a wall time); results that are instants come back expressed in the zone
// they were computed for.
class TimeZones {
public:
    // The folder of the system's time-zone database.
    static QString databaseDir();

    // Whether name is a known zone id, after the checks above.
    static bool isKnownZoneName(QStringView name);

    // The zone of that name, or the reason it was refused.
    static Result<QTimeZone> zoneNamed(QStringView name);

    // The zone the system runs in (follows TZ).
    static QTimeZone systemZone();

    // The zone's abbreviation at the instant ("CET" or "CEST"). Where the
    // database has only a number for it ("+0545"), the text is made from the
    // offset instead: "GMT+5:45", "GMT-3", "GMT" for a zero offset.
    static QString abbreviation(const QTimeZone& zone, const QDateTime& instant);

    // The zone's offset from UTC at the instant, in seconds east of Greenwich,
    // daylight saving included.
    static int offsetSeconds(const QTimeZone& zone, const QDateTime& instant);

    static bool isDaylightTime(const QTimeZone& zone, const QDateTime& instant);

    // The calendar date that the wall clock in zone shows at the instant.
    static QDate localDate(const QDateTime& instant, const QTimeZone& zone);

    // The instant at which the wall clock in zone shows date and time. A wall
    // time that a daylight-saving change skips is moved forward by the length
    // of the gap (02:30 on the spring-forward night becomes 03:30); a wall time
    // that happens twice gives its first occurrence.
    static QDateTime atLocalTime(QDate date, QTime time, const QTimeZone& zone);

    // The instant moved by whole days or months on the zone's calendar, keeping
    // its wall time, even where a day is 23 or 25 hours long. Months clamp to
    // the end of a shorter month (31 January plus one month is the last day of
    // February). The wall time is then resolved as atLocalTime() does.
    static QDateTime addDays(const QDateTime& instant, int days, const QTimeZone& zone);
    static QDateTime addMonths(const QDateTime& instant, int months, const QTimeZone& zone);

    // The first instant of the instant's local day, which is not always 00:00
    // (some zones skip midnight when their clocks go forward).
    static QDateTime startOfDay(const QDateTime& instant, const QTimeZone& zone);

    // The first instant of the local day after the instant's.
    static QDateTime nextMidnight(const QDateTime& instant, const QTimeZone& zone);

    // The categories of the database folder ("Africa", "America", "Europe",
    // ...): its sub-folders that hold zones, in name order. The "posix" and
    // "right" folders are copies of the whole database and are left out.
    static QStringList categories(const QString& databaseFolder = databaseDir());

    // The zones of a category, in name order, without the category prefix:
    // "Berlin", and "Argentina/Buenos_Aires" for the zones one folder deeper.
    // Only files of the zone-file format are listed. An invalid category name
    // gives an empty list.
    static QStringList zonesInCategory(QStringView category,
                                       const QString& databaseFolder = databaseDir());
};

} // namespace tovana
