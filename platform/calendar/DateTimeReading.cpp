/*
 * Reads typed text by finding the time of day first, cutting it out, and reading everything left
 * over as the date. The date reader must account for all of that remainder, so stray words make
 * the whole text fail instead of being ignored. Failures travel back as Result values with a
 * reason, and only a date and time that both exist become a moment in the zone. The reverse
 * direction writes a time of day in a form that the time patterns here accept.
 */
#include "DateTimeReading.h"

#include "CalendarFormat.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// start and length cover the whole match, marker included, in the text given to findTime(), so the
// caller can cut it out of that same text.
struct TimeOfDay {
    QTime time;
    qsizetype start = 0;
    qsizetype length = 0;
};

// Builds the inside of a regular expression group. Blank texts are left out because an empty
// alternative would match anywhere, and the "30" of "30 June" would then pass for an hour with a
// marker. Escaping keeps the dots of "p.m." literal.
QString alternatives(const QStringList& texts)
{
    QStringList escaped;
    for (const QString& text : texts) {
        if (!text.trimmed().isEmpty())
            escaped << QRegularExpression::escape(text.trimmed());
    }
    // Longest first, so "p.m." is tried before "p".
    std::sort(escaped.begin(), escaped.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    escaped.removeDuplicates();
    return escaped.join(u'|');
}

// True for PM, false for AM, nothing for any other text. The PM texts are tried first, so a locale
// with one text for both halves of the day reads it as afternoon.
std::optional<bool> isAfternoon(const QString& marker, const QLocale& locale)
{
    const QString m = marker.trimmed().toCaseFolded();
    for (const QString& pm : {locale.pmText(), u"pm"_s, u"p.m."_s}) {
        if (!pm.trimmed().isEmpty() && m == pm.trimmed().toCaseFolded())
            return true;
    }
    for (const QString& am : {locale.amText(), u"am"_s, u"a.m."_s}) {
        if (!am.trimmed().isEmpty() && m == am.trimmed().toCaseFolded())
            return false;
    }
    return std::nullopt;
}

// The time in text, where it stands, or a reason.
Result<TimeOfDay> findTime(const QString& text, const QLocale& locale)
{
    const QString markers = alternatives({locale.amText(), locale.pmText(), u"a.m."_s, u"p.m."_s, u"am"_s, u"pm"_s});
    // The checks on either side keep a match from starting or ending inside a longer number, so
    // "115:30" holds no time. The marker is optional but must end cleanly: in "3:30 pmx" the match
    // stops at "3:30", and "pmx" is left for readDate() to refuse.
    const QRegularExpression withColon(
        u"(?<![\\d:])(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?!\\d)(?:\\s*(%1)(?![\\w.]))?"_s.arg(markers),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Here the marker is required, as a bare number could just as well be a day or a year.
    const QRegularExpression hourOnly(u"(?<![\\d:])(\\d{1,2})\\s*(%1)(?![\\w.])"_s.arg(markers),
                                      QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression words(u"\\b(noon|midnight)\\b"_s, QRegularExpression::CaseInsensitiveOption);

    int hour = 0;
    int minute = 0;
    int second = 0;
    QString marker;
    // The patterns run from the most to the least specific, and the first one that matches
    // decides; a second time in the text stays in the remainder and fails there as a date.
    QRegularExpressionMatch match = withColon.match(text);
    if (match.hasMatch()) {
        hour = match.captured(1).toInt();
        minute = match.captured(2).toInt();
        second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
        marker = match.captured(4);
    } else if ((match = hourOnly.match(text)).hasMatch()) {
        hour = match.captured(1).toInt();
        marker = match.captured(2);
    } else if ((match = words.match(text)).hasMatch()) {
        const bool noon = match.captured(1).compare(u"noon"_s, Qt::CaseInsensitive) == 0;
        return TimeOfDay{QTime(noon ? 12 : 0, 0), match.capturedStart(), match.capturedLength()};
    } else {
        return Result<TimeOfDay>::failure(u"no time of day in \"%1\""_s.arg(text));
    }
    if (!marker.isEmpty()) {
        const std::optional<bool> afternoon = isAfternoon(marker, locale);
        // A marker calls for the 12-hour clock, so "15:30 pm" and "0:30 am" are refused rather
        // than guessed at.
        if (!afternoon || hour < 1 || hour > 12)
            return Result<TimeOfDay>::failure(u"\"%1\" is no time of the 12-hour clock"_s.arg(match.captured()));
        // 12 counts as 0 before the afternoon is added: 12 am gives 0, 12 pm gives 12, 3 pm gives
        // 15.
        hour = hour % 12 + (*afternoon ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return Result<TimeOfDay>::failure(u"\"%1\" is no time of day"_s.arg(match.captured()));
    return TimeOfDay{time, match.capturedStart(), match.capturedLength()};
}

// The written length decides, not the value: "26" gives 2026, while "0026" stays the year 26.
int fullYear(const QString& digits)
{
    const int year = digits.toInt();
    return digits.size() <= 2 ? 2000 + year : year;
}

// text serves only for the message. QDate does the calendar check, so 29 February passes in leap
// years alone.
Result<QDate> checkedDate(int year, int month, int day, const QString& text)
{
    const QDate date(year, month, day);
    if (month < 1 || month > 12 || !date.isValid())
        return Result<QDate>::failure(u"\"%1\" is no day of the calendar"_s.arg(text));
    return date;
}

// The order of day, month and year in the locale's short date: a text of
// "d", "M" and "y".
QString shortDateOrder(const QLocale& locale)
{
    // Only the first of each letter counts: "M/d/yy" gives "Mdy" and "dd.MM.yy" gives "dMy". If
    // one of the three is absent, day, month, year is assumed.
    QString order;
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        const QChar field = c == u'd' ? u'd' : c == u'M' ? u'M' : c == u'y' ? u'y' : QChar();
        if (!field.isNull() && !order.contains(field))
            order += field;
    }
    return order.size() == 3 ? order : u"dMy"_s;
}

// The month (1 to 12) a word names, in the locale or in English.
std::optional<int> monthOfName(const QString& word, const QLocale& locale)
{
    // The caller has already taken a final dot off the word, so the locale's names lose theirs
    // too; "Jun." and "Jun" then compare equal. The user's locale comes before English, so its
    // meaning wins where a word names different months in the two.
    const QString w = word.toCaseFolded();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QLocale& l : {locale, english}) {
        for (int month = 1; month <= 12; ++month) {
            for (const QString& name :
                 {l.monthName(month, QLocale::LongFormat), l.monthName(month, QLocale::ShortFormat),
                  l.standaloneMonthName(month, QLocale::LongFormat), l.standaloneMonthName(month, QLocale::ShortFormat)}) {
                QString n = name.toCaseFolded();
                if (n.endsWith(u'.'))
                    n.chop(1);
                if (!n.isEmpty() && w == n)
                    return month;
            }
        }
    }
    return std::nullopt;
}

// Only says that the word is a weekday; readDate() skips it without comparing it with the date.
bool isWeekdayName(const QString& word, const QLocale& locale)
{
    const QString w = word.toCaseFolded();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QLocale& l : {locale, english}) {
        for (int day = 1; day <= 7; ++day) {
            for (const QString& name : {l.dayName(day, QLocale::LongFormat), l.dayName(day, QLocale::ShortFormat)}) {
                QString n = name.toCaseFolded();
                if (n.endsWith(u'.'))
                    n.chop(1);
                if (!n.isEmpty() && w == n)
                    return true;
            }
        }
    }
    return false;
}

Result<QDate> readDate(const QString& rawText, const QDate& today, const QLocale& locale)
{
    QString text = rawText.trimmed();
    // What joins a date to its time: "on 30 June at 15:00", "30 June, 15:00".
    static const QRegularExpression joiners(u"^(?:at|on)\\b|\\b(?:at|on)$|^[,;]|[,;]$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // Repeats until nothing changes, because removing one joiner can bare another: "on 30 June,
    // at" first becomes "30 June," and then "30 June".
    for (QString before; before != text;) {
        before = text;
        text = text.remove(joiners).trimmed();
    }
    if (text.isEmpty())
        return today;
    if (text.compare(u"today"_s, Qt::CaseInsensitive) == 0)
        return today;
    if (text.compare(u"tomorrow"_s, Qt::CaseInsensitive) == 0)
        return today.addDays(1);

    // Has to come before the locale's order, which in en_US would take the 2026 of "2026-06-30"
    // for the month.
    static const QRegularExpression iso(u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"_s);
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch())
        return checkedDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), text);

    static const QRegularExpression numeric(u"^(\\d{1,4})[./-](\\d{1,4})(?:[./-](\\d{1,4}))?\\.?$"_s);
    if (const QRegularExpressionMatch m = numeric.match(text); m.hasMatch()) {
        const QString order = shortDateOrder(locale);
        QStringList parts = {m.captured(1), m.captured(2)};
        // Holds one letter for each entry of parts, which the loop below relies on. For en_US,
        // "6/30" leaves "Md", so the month is 6, the day 30, and the year stays today's.
        QString fields = order;
        if (m.captured(3).isEmpty())
            fields.remove(u'y');
        else
            parts << m.captured(3);
        int day = 0;
        int month = 0;
        int year = today.year();
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (fields.at(i) == u'd')
                day = parts.at(i).toInt();
            else if (fields.at(i) == u'M')
                month = parts.at(i).toInt();
            else
                year = fullYear(parts.at(i));
        }
        return checkedDate(year, month, day, text);
    }

    // Words and numbers: a month name, a day, perhaps a year and a weekday.
    static const QRegularExpression token(u"[\\p{L}]+\\.?|\\d+"_s, QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression filler(u"^[\\s,./-]*$"_s);
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> year;
    qsizetype end = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The gap since the last token may hold only spaces and the marks of the filler pattern;
        // anything else, such as "+", is refused.
        if (!filler.match(text.mid(end, m.capturedStart() - end)).hasMatch())
            return Result<QDate>::failure(u"\"%1\" is no date"_s.arg(text));
        end = m.capturedEnd();
        QString word = m.captured();
        if (word.at(0).isDigit()) {
            // Length tells day from year, so "June 30, 2026" and "2026 June 30" read the same. A
            // second short number, or one with three digits, fits neither and is refused.
            if (!day && word.size() <= 2)
                day = word.toInt();
            else if (!year && word.size() == 4)
                year = word.toInt();
            else
                return Result<QDate>::failure(u"\"%1\" is no date"_s.arg(text));
            continue;
        }
        if (word.endsWith(u'.'))
            word.chop(1);
        // The month can be set only once. A further month name gets through only if it is also a
        // weekday name, so "30 June July" is refused.
        if (const std::optional<int> named = monthOfName(word, locale); named && !month)
            month = named;
        else if (!isWeekdayName(word, locale))
            return Result<QDate>::failure(u"\"%1\" is no date"_s.arg(text));
    }
    // What follows the last token is checked as well. Day and month are both needed, so "June
    // 2026" fails; only the year has a default.
    if (!filler.match(text.mid(end)).hasMatch() || !month || !day)
        return Result<QDate>::failure(u"\"%1\" is no date"_s.arg(text));
    return checkedDate(year.value_or(today.year()), *month, *day, text);
}

} // namespace

Result<QDateTime> readDateAndTime(QStringView typed, const QDateTime& now, const QTimeZone& zone,
                                  const QLocale& locale)
{
    const QString text = typed.toString().trimmed();
    if (text.isEmpty())
        return Result<QDateTime>::failure(u"no time of day given"_s);
    const Result<TimeOfDay> time = findTime(text, locale);
    if (!time)
        return Result<QDateTime>::failure(time.error());
    // The space keeps the words on either side of the time apart: "30 June 15:00 2026" must not
    // leave "June" and "2026" to depend on their own spacing.
    const QString rest = text.left(time->start) + u' ' + text.mid(time->start + time->length);
    // Today is taken in the target zone, as the day there can differ: at 23:30 UTC it is already
    // tomorrow in Tokyo.
    const Result<QDate> date = readDate(rest, now.toTimeZone(zone).date(), locale);
    if (!date)
        return Result<QDateTime>::failure(date.error());
    // In New York, for instance, 02:30 on 8 March 2026 is skipped, so the result is compared with
    // what was asked for. A time that happens twice passes, and QDateTime picks which of the two
    // it is.
    const QDateTime moment(*date, time->time, zone);
    // A time the clocks skip comes back moved, or not at all.
    if (!moment.isValid() || moment.time() != time->time || moment.date() != *date)
        return Result<QDateTime>::failure(u"%1 %2 does not happen in %3"_s.arg(
            date->toString(Qt::ISODate), time->time.toString(u"HH:mm:ss"_s), QString::fromUtf8(zone.id())));
    return moment;
}

QString timeOfDayText(const QDateTime& moment, const QTimeZone& zone, const QLocale& locale)
{
    // The 12-hour form needs two different texts; without them 3 in the morning and 3 in the
    // afternoon would be written alike. Where they exist, 15:05 comes out as "03:05:00" with the
    // PM text straight after it, which the pattern in findTime() accepts without a space.
    const bool hasMarkers = !locale.amText().trimmed().isEmpty() && !locale.pmText().trimmed().isEmpty()
        && locale.amText().trimmed().toCaseFolded() != locale.pmText().trimmed().toCaseFolded();
    return CalendarFormat::describeInstant(moment, zone, hasMarkers ? u"%I:%M:%S%p" : u"%H:%M:%S", locale);
}

} // namespace tovana
