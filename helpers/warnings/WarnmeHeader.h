#pragma once

#include <QString>

#include <optional>

class QDateTime;
class QLocale;
class QTimeZone;

// The texts the alarm window writes above and below an alarm's message.
namespace WarnmeHeader {

// The default header formats when the settings have none.
inline const QString defaultDateFormat = QStringLiteral("%a %1d %b");
inline const QString defaultTimeFormat = QStringLiteral("%H:%M %Z");

struct Text {
    // A line break, then now as the date format, a blank and the time format
    // describe it in zone. The first "%Z" of the formats is the zone's
    // abbreviation at now; any later one is left to the calendar format
    // (which writes the zone's name).
    QString dateLine;
    // The title shown after it, if any: the alarm's, else the title setting.
    std::optional<QString> title;

    // dateLine, ": " and the title, then a line break; without a title the
    // date line and a line break.
    QString text() const;
};

Text make(const QDateTime& now, const QTimeZone& zone, const QString& dateFormat, const QString& timeFormat,
          const std::optional<QString>& title, const QLocale& locale);

// The date in its default text form ("2024-03-01 07:30:00 +0100", as the
// wall clock of zone shows it), as the missed-while-sleeping line names it.
QString defaultDateText(const QDateTime& date, const QTimeZone& zone);

} // namespace WarnmeHeader
