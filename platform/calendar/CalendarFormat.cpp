/*
 * Writes an instant as text by walking a "%" format one code at a time. describeInstant() moves
 * the instant into the zone, looks each code up first among the numbers and then among the names
 * and locale forms, and copies whatever neither knows. Two helpers work on the format itself: one
 * puts zone abbreviations in beforehand, the other finds how finely the text follows the time.
 * Their loops must split "%%" the way describeInstant() does, or they would act on codes that it
 * prints as plain text.
 */
#include "calendar/CalendarFormat.h"

#include "calendar/TimeZones.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// width is the least number of digits that padded() writes; the "%1" form prints value alone and
// ignores it.
struct Number {
    qint64 value;
    int width;
};

// The codes that print a number, with the width their zeros pad them to.
std::optional<Number> numberFor(QChar code, const QDateTime& local)
{
    const QDate date = local.date();
    const QTime time = local.time();
    switch (code.unicode()) {
    case u'd': return Number{date.day(), 2};
    case u'e': return Number{date.day(), 1};
    case u'F': return Number{time.msec(), 3};
    case u'H': return Number{time.hour(), 2};
    // Hours 0 and 12 both have remainder 0 and print as 12; hour 13 gives 01.
    case u'I': return Number{time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2};
    case u'j': return Number{date.dayOfYear(), 3};
    case u'm': return Number{date.month(), 2};
    case u'M': return Number{time.minute(), 2};
    case u'S': return Number{time.second(), 2};
    // The remainder of a negative year is negative in C++, so 100 is added before the second one:
    // -5 gives 95, 2026 gives 26.
    case u'y': return Number{(date.year() % 100 + 100) % 100, 2};
    default: return std::nullopt;
    }
}

// width is a minimum: rightJustified() leaves a longer number whole.
QString padded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// The sign is taken off first so that both divisions work on a positive number: -12600 seconds
// gives 3 hours and 30 minutes, "-0330". Seconds beyond a whole minute are dropped.
QString offsetText(int seconds)
{
    const int magnitude = seconds < 0 ? -seconds : seconds;
    return (seconds < 0 ? u'-' : u'+') + padded(magnitude / 3600, 2) + padded(magnitude % 3600 / 60, 2);
}

// The locale's own date and time forms are Qt format strings whose zone code
// ("t") Qt would fill with its own spelling of the abbreviation; ours replaces
// it so that "%X" and an abbreviation put in for "%Z" never disagree.
QString withLiteralZone(const QString& qtFormat, const QString& abbreviation)
{
    // Quoted, with inner quotes doubled, so that toString() cannot read the letters as format
    // codes: EST goes in as 'EST'. With no abbreviation the zone code simply disappears.
    const QString literal = abbreviation.isEmpty()
        ? QString()
        : u'\'' + QString(abbreviation).replace(u'\'', u"''"_s) + u'\'';
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
        } else if (!quoted && c == u't') {
            // A run such as "tttt" is one zone code, so it is skipped whole and gives one
            // abbreviation.
            while (i + 1 < qtFormat.size() && qtFormat[i + 1] == u't')
                ++i;
            out += literal;
        } else {
            out += c;
        }
    }
    return out;
}

// Keeps references only, so the three arguments must outlive it; describeInstant() holds them for
// the length of the call.
class Describer {
public:
    Describer(const QDateTime& local, const QTimeZone& zone, const QLocale& locale)
        : m_local(local), m_zone(zone), m_locale(locale)
    {
    }

    // The text of a code that is not a number, or nothing for an unknown code.
    std::optional<QString> named(QChar code) const
    {
        const QDate date = m_local.date();
        switch (code.unicode()) {
        case u'%': return u"%"_s;
        case u'a': return m_locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
        case u'A': return m_locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        case u'b': return m_locale.monthName(date.month(), QLocale::ShortFormat);
        case u'B': return m_locale.monthName(date.month(), QLocale::LongFormat);
        case u'c': return localeDate() + u' ' + localeTime();
        case u'p': return m_local.time().hour() < 12 ? m_locale.amText() : m_locale.pmText();
        // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the
        // others alone.
        case u'w': return QString::number(date.dayOfWeek() % 7);
        case u'x': return localeDate();
        case u'X': return localeTime();
        case u'Y': return QString::number(date.year());
        case u'Z': return QString::fromUtf8(m_zone.id());
        case u'z': return offsetText(m_local.offsetFromUtc());
        default: return std::nullopt;
        }
    }

private:
    QString localeForm(const QString& qtFormat) const
    {
        return m_locale.toString(m_local, withLiteralZone(qtFormat, TimeZones::abbreviation(m_zone, m_local)));
    }
    QString localeDate() const { return localeForm(m_locale.dateFormat(QLocale::ShortFormat)); }
    QString localeTime() const { return localeForm(m_locale.timeFormat(QLocale::LongFormat)); }

    const QDateTime& m_local;
    const QTimeZone& m_zone;
    const QLocale& m_locale;
};

} // namespace

QString CalendarFormat::describeInstant(const QDateTime& instant, const QTimeZone& zone,
                                        QStringView format, const QLocale& locale)
{
    if (!instant.isValid())
        return {};
    const QTimeZone z = zone.isValid() ? zone : QTimeZone::utc();
    const QDateTime local = instant.toTimeZone(z);
    const Describer describer(local, z, locale);

    QString out;
    out.reserve(format.size() + 16);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const QChar code = format[i + 1];
        // For the 5th, "%1d" gives "5"; the 2 added here and the loop's own step pass all three
        // characters. When no number code follows, as in "%1a", "1" is no code either, so the "%"
        // is copied and "1a" comes out as plain text.
        if (code == u'1' && i + 2 < format.size()) {
            if (const auto number = numberFor(format[i + 2], local)) {
                out += QString::number(number->value);
                i += 2;
                continue;
            }
        }
        if (const auto number = numberFor(code, local)) {
            out += padded(number->value, number->width);
            ++i;
        } else if (const auto text = describer.named(code)) {
            out += *text;
            ++i;
        } else {
            // Unknown: the "%" stays, and what follows is read as plain text.
            out += c;
        }
    }
    return out;
}

qint64 CalendarFormat::momentOf(QStringView format, const QDateTime& instant)
{
    // Starts at the minute and only ever gets finer, so the order of the codes does not matter: a
    // "%S" after "%F" leaves the unit at 1.
    qint64 unit = 60'000;
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        QChar code = format[i + 1];
        if (code == u'%') {
            ++i; // an escaped percent sign starts no code
            continue;
        }
        // "1" only drops the leading zeros of the number code after it.
        if (code == u'1' && i + 2 < format.size())
            code = format[i + 2];
        if (code == u'F')
            unit = 1;
        else if ((code == u'S' || code == u'X' || code == u'c') && unit > 1000)
            unit = 1000;
    }
    const qint64 ms = instant.toMSecsSinceEpoch();
    // Division rounds towards zero, which is up for instants before 1970: -1 ms with a unit of
    // 1000 gives 0, so one unit is taken off to reach -1000.
    const qint64 floored = ms / unit * unit;
    return floored > ms ? floored - unit : floored;
}

QString CalendarFormat::withZoneAbbreviation(QStringView format, QStringView abbreviation,
                                             Occurrence which)
{
    const QString escaped = abbreviation.toString().replace(u'%', u"%%"_s);
    QString out;
    out.reserve(format.size() + escaped.size());
    bool replaced = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        // A "%" and the character after it go together, so the "Z" of "%%Z"
        // is never taken for a code.
        const QChar code = format[i + 1];
        ++i;
        // With First, a later "%Z" is copied as it stands, and describeInstant() then writes the
        // zone's name for it.
        if (code == u'Z' && !(replaced && which == Occurrence::First)) {
            out += escaped;
            replaced = true;
        } else {
            out += c;
            out += code;
        }
    }
    return out;
}

} // namespace tovana
