#pragma once

#include <QLocale>
#include <QString>

class QDateTime;
class QTimeZone;

namespace tovana {
class Clock;
} // namespace tovana

// A date and time written with a calendar format, "%Z" being the zone's
// abbreviation at that instant (as the menu-bar clock writes it): what the
// format lists and the custom format sheet show the user as a sample. A
// text without conversion codes shows itself.
QString calendarSample(const QDateTime& instant, const QTimeZone& zone, const QString& format,
                       const QLocale& locale = QLocale());
// The same for the clock's current time in its system time zone.
QString calendarSample(const tovana::Clock& clock, const QString& format, const QLocale& locale = QLocale());
