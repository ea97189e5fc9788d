/*
 * Turns the locale's Qt date and time patterns into the suite's "%" codes in a single pass from
 * left to right. fromLocale() takes the patterns, strips the zone from the times while they are
 * still Qt patterns, and hands each one to fromQtPattern(). That function first asks whether the
 * hour needs the 12-hour clock, then copies quoted text and translates each run of equal letters
 * through codeFor(). No state is kept between calls.
 */
#include "calendar/UserDateFormats.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// The run of one pattern letter starting at i.
qsizetype runLength(QStringView pattern, qsizetype i)
{
    // The caller's i must lie inside the pattern; the result is then at least 1, which keeps the
    // loop in fromQtPattern() moving.
    qsizetype end = i;
    while (end < pattern.size() && pattern[end] == pattern[i])
        ++end;
    return end - i;
}

// Whether the pattern, outside its quoted texts, shows AM or PM.
bool showsAmPm(QStringView pattern)
{
    // A doubled quote flips this twice and so changes nothing.
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'a' || c == u'A'))
            return true;
    }
    return false;
}

// The code for a run of count equal letters, or an empty string when the letter has none and must
// be copied as it stands. Longer runs than a letter knows take its longest form, so "ddddd" gives
// "%A".
QString codeFor(QChar letter, qsizetype count, bool twelveHour)
{
    switch (letter.unicode()) {
    case u'd':
        return count == 1 ? u"%1d"_s : count == 2 ? u"%d"_s : count == 3 ? u"%a"_s : u"%A"_s;
    case u'M':
        return count == 1 ? u"%1m"_s : count == 2 ? u"%m"_s : count == 3 ? u"%b"_s : u"%B"_s;
    case u'y':
        return count == 2 ? u"%y"_s : u"%Y"_s;
    case u'h':
        if (twelveHour)
            return count == 1 ? u"%1I"_s : u"%I"_s;
        // Without AM or PM an "h" means the same as "H": "h:mm" becomes "%1H:%M", while "h:mm AP"
        // becomes "%1I:%M %p".
        [[fallthrough]];
    case u'H':
        return count == 1 ? u"%1H"_s : u"%H"_s;
    case u'm':
        return count == 1 ? u"%1M"_s : u"%M"_s;
    case u's':
        return count == 1 ? u"%1S"_s : u"%S"_s;
    case u'z':
        return count == 1 ? u"%1F"_s : u"%F"_s;
    case u'a':
    case u'A':
        return u"%p"_s;
    case u't':
        return count == 1 ? u"%Z"_s : u"%z"_s;
    default:
        return {};
    }
}

void appendLiteral(QString& out, QChar c)
{
    // A bare "%" would begin a code in the result.
    if (c == u'%')
        out += u"%%"_s;
    else
        out += c;
}

// The pattern without its zone ("t" and the spaces before it).
QString withoutZone(const QString& pattern)
{
    QString out;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't') {
            while (out.endsWith(u' '))
                out.chop(1);
            continue;
        }
        // Quotes are copied too, so fromQtPattern() can still tell literal text from letters.
        out += c;
    }
    return out;
}

} // namespace

QString UserDateFormats::fromQtPattern(QStringView pattern)
{
    const bool twelveHour = showsAmPm(pattern);
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // '' is a quote of its own; 'text' is literal up to the next lone quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            ++i;
            // A quote that is never closed makes the rest of the pattern literal.
            while (i < pattern.size()) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                appendLiteral(out, pattern[i++]);
            }
            continue;
        }
        // "AP" and "ap" are one code, as are "A" and "a".
        if ((c == u'A' || c == u'a') && i + 1 < pattern.size()
            && pattern[i + 1] == (c == u'A' ? u'P' : u'p')) {
            // Taken before the runs are counted: "AP" is two runs of one letter, and the "P" would
            // be left behind as text.
            out += u"%p"_s;
            i += 2;
            continue;
        }
        const qsizetype count = runLength(pattern, i);
        const QString code = codeFor(c, count, twelveHour);
        if (code.isEmpty()) {
            for (qsizetype k = 0; k < count; ++k)
                appendLiteral(out, c);
        } else {
            out += code;
        }
        i += count;
    }
    return out;
}

UserDateFormats UserDateFormats::fromLocale(const QLocale& locale)
{
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = withoutZone(locale.timeFormat(QLocale::ShortFormat));
    // The order is that of the struct's members; all four are strings, so a swap would still
    // compile.
    return {
        fromQtPattern(locale.dateFormat(QLocale::LongFormat)),
        fromQtPattern(shortDate),
        fromQtPattern(withoutZone(locale.timeFormat(QLocale::LongFormat))),
        fromQtPattern(shortDate + u' ' + shortTime),
    };
}

} // namespace tovana
