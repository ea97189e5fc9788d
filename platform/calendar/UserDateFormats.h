#pragma once

#include <QString>
#include <QStringView>

class QLocale;

namespace tovana {

// The user's own date and time formats, as the desktop's locale writes them,
// in the suite's calendar-format codes (see CalendarFormat). The preference
// panes fill their format lists' templates with them and store them as the
// user's choice, under the names the suite has always used for them.
//
// They are converted once from the locale's Qt patterns; a pane keeps the
// result for as long as it shows them.
struct UserDateFormats {
    // "NSDateFormatString": the long date, "%A, %B %1d, %Y" in en_US.
    QString dateFormat;
    // "NSShortDateFormatString": the short date, "%1m/%1d/%y" in en_US.
    QString shortDateFormat;
    // "NSTimeFormatString": the time with seconds and without the zone,
    // "%1I:%M:%S %p" in en_US.
    QString timeFormat;
    // "NSShortTimeDateFormatString": the short date and the short time,
    // "%1m/%1d/%y %1I:%M %p" in en_US.
    QString shortTimeDateFormat;

    static UserDateFormats fromLocale(const QLocale& locale);

    // A date or time pattern of QLocale / QDateTime::toString() in calendar
    // codes: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh H HH, m mm, s ss,
    // z zzz, AP ap A a, t (the zone's abbreviation, "%Z") and tt (the offset,
    // "%z"); quoted text stays literal, and a "%" of its own becomes "%%".
    // An hour "h" is the 12-hour clock only when the pattern shows AM or PM.
    static QString fromQtPattern(QStringView pattern);
};

} // namespace tovana
