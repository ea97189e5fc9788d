/*
 * Turns the special days text file into a table of labels and looks up dates in it. read() loads
 * the bytes, decode() finds their encoding and parse() fills the table; labelFor() then builds
 * keys from a date in the same form the file uses. A file that cannot be used gives an empty
 * table, so callers simply find no labels.
 */
#include "SpecialDays.h"

#include "CalendarLog.h"

#include "Tovanatsv.h"
#include "paths/Paths.h"
#include "storage/StoredFile.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

QString SpecialDays::defaultPath()
{
    return tovana::Paths::map(u"/Library/Application Support/Norvane Works/Holidays/SpecialDays.txt"_s);
}

QString SpecialDays::decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const auto encoding = bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        QStringDecoder decoder(encoding);
        return decoder.decode(bytes.sliced(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        return decoder.decode(bytes.sliced(3));
    }
    // Stateless makes a sequence cut off at the end count as an error at once, rather than being
    // held back for more input. Without it, such bytes could pass as UTF-8 with their last
    // character lost.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

SpecialDays SpecialDays::parse(const QString& text)
{
    SpecialDays days;
    const QStringList lines = kelComponentsSeparatedByLineSeparators(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Characters, not UTF-16 units: a label may hold characters beyond
        // the first plane, and none of them may split the key.
        const QList<uint> characters = line.toUcs4();
        // Six key characters, one separator and at least one label character make eight. "xx1224
        // A" is kept, "xx1224 " is not.
        if (characters.size() <= 7)
            continue;
        // The key is not checked for digits: one that matches no date is stored and never found.
        // Letter case counts too, as labelFor() looks for a lower-case "xx".
        const QString key = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), 6);
        const QString label = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + 7,
                                                characters.size() - 7);
        days.m_labels.insert(key, label);
        // Key and label go in with one arg() call, so a "%3" inside the key is not taken for a
        // placeholder.
        tovana::debugLine(lcCalendar(), u"%1. %2 = %3"_s.arg(i + 1).arg(key, label));
    }
    return days;
}

SpecialDays SpecialDays::read(const QString& path)
{
    const tovana::StoredFile::Read file = tovana::StoredFile::read(path, maxBytes);
    if (file.state != tovana::StoredFile::State::Good) {
        // Having no file is normal and stays quiet; other failures are logged with their reason.
        if (file.state != tovana::StoredFile::State::Missing)
            tovana::logLine(lcCalendar(), u"No special days: %1"_s.arg(file.reason));
        return {};
    }
    return parse(decode(file.bytes));
}

QString SpecialDays::everyYearKey(const QDate& date)
{
    return u"xx%1%2"_s.arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString SpecialDays::yearKey(const QDate& date)
{
    // Only the last two digits of the year count, so 1925 and 2025 share keys; 5 March 2007 gives
    // "070305".
    return u"%1%2%3"_s.arg(date.year() % 100, 2, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString SpecialDays::labelFor(const QDate& date) const
{
    // The every-year label wins even when the file also has a line for this very date. An empty
    // string means no label.
    if (const auto it = m_labels.constFind(everyYearKey(date)); it != m_labels.cend())
        return *it;
    return m_labels.value(yearKey(date));
}
