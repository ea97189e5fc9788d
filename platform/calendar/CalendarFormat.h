#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

class QDateTime;
class QTimeZone;

namespace tovana {

// Calendar formats: user-editable texts in the "%" notation that describe an
// instant as the wall clock of a given time zone shows it. The menu-bar clock,
// the world-clock location items, the floating clocks and the alarms all use
// them, with formats the user typed or picked, so a format is never trusted:
// it is interpreted here code by code and never handed to printf or strftime.
//
// Conversion codes:
//   %%  a percent sign
//   %a  abbreviated weekday name      %A  full weekday name
//   %b  abbreviated month name        %B  full month name
//   %c  the locale's date and time (%x followed by %X)
//   %d  day of the month, 01-31       %e  day of the month, 1-31
//   %F  milliseconds, 000-999
//   %H  hour, 00-23                   %I  hour, 01-12
//   %j  day of the year, 001-366
//   %m  month, 01-12                  %M  minute, 00-59
//   %p  the locale's AM or PM         %S  second, 00-59
//   %w  weekday, 0-6, Sunday is 0
//   %x  the locale's short date       %X  the locale's time with seconds
//   %y  year in the century, 00-99    %Y  year
//   %Z  the zone's name ("America/New_York"); callers that want the
//       abbreviation put it in first with withZoneAbbreviation()
//   %z  offset from GMT at that instant, "+HHMM" or "-HHMM"
// A "1" between the "%" and a number code drops the leading zeros ("%1d" 5,
// "%1I" 9; likewise "%1H", "%1m", "%1M", "%1S", "%1j", "%1y", "%1F").
// Anything else after a "%", and a "%" at the very end, is copied as written.
//
// Names, AM/PM texts and the %c/%x/%X forms come from the locale passed in;
// numbers are always ASCII digits.
class CalendarFormat {
public:
    // The instant as the wall clock in zone shows it, written with format.
    // An invalid zone counts as UTC; an invalid instant gives an empty text.
    static QString describeInstant(const QDateTime& instant, const QTimeZone& zone,
                                   QStringView format, const QLocale& locale = QLocale());

    // The instant rounded down, in milliseconds since the epoch, to the finest
    // unit that format shows: the millisecond for "%F", the second for the
    // seconds ("%S", "%X", "%c"), else the minute. Two instants of the same
    // moment give the same text in any zone and locale, as zones change their
    // offsets only at whole minutes; so a text is formatted once a moment.
    static qint64 momentOf(QStringView format, const QDateTime& instant);

    enum class Occurrence { First, All };

    // The format with its first (or every) "%Z" code replaced by the literal
    // text abbreviation ("EST"). Only real "%Z" codes are replaced: the "%Z"
    // of an escaped "%%Z" stays literal, and a "%" inside the abbreviation is
    // escaped so that it cannot start a code of its own.
    static QString withZoneAbbreviation(QStringView format, QStringView abbreviation,
                                        Occurrence which = Occurrence::First);
};

} // namespace tovana
