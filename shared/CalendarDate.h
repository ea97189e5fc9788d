#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QTimeZone>

// A moment together with the time zone and the calendar format it is shown
// in, as a clock face holds its time: the instant is the truth, the zone
// says which wall clock reads it and the format how it is written out (see
// calendar/CalendarFormat.h). An invalid zone reads as UTC.
struct CalendarDate {
    // The format a date has until its owner gives it one.
    static inline const QString defaultFormat = QStringLiteral("%Y-%m-%d %H:%M:%S %z");

    QDateTime instant;
    QTimeZone zone;
    QString calendarFormat = defaultFormat;

    bool isValid() const { return instant.isValid(); }

    // The wall clock of the zone at the instant.
    QDateTime wallTime() const;
    QTime timeOfDay() const { return wallTime().time(); }

    // The instant written with format (its own format in the first form), in
    // its own zone, with locale's names and AM/PM texts.
    QString description(const QLocale& locale = QLocale()) const;
    QString description(QStringView format, const QLocale& locale = QLocale()) const;

    // The zone's abbreviation at the instant ("CET", "PST").
    QString zoneAbbreviation() const;

    // The same zone and format, moved by minutes on the zone's wall clock:
    // the date changes when midnight is crossed, and a wall time that a
    // daylight-saving change skips moves forward by the gap.
    CalendarDate movedOnWallClock(qint64 minutes) const;

    // The same zone and format at the instant, or at now.
    CalendarDate at(const QDateTime& otherInstant) const;

    friend bool operator==(const CalendarDate& a, const CalendarDate& b)
    {
        return a.instant == b.instant && a.zone == b.zone && a.calendarFormat == b.calendarFormat;
    }
};

Q_DECLARE_METATYPE(CalendarDate)
