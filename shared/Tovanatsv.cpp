/*
 * Reads colours from settings and splits CSV text into rows of named values. Both CSV readers take
 * their lines from one filter built on the line splitter, then differ in their keys: one numbers
 * the columns from 1, the other names them after the first line. Empty fields get no key, and a
 * line that yields no keys gives no row.
 */
#include "Tovanatsv.h"

#include "ColourString.h"
#include "TovanaPrefs.h"
#include "SharedLog.h"
#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t lineSeparator = 0x2028;
constexpr char16_t paragraphSeparator = 0x2029;

// Filtering comes before a header is picked, so comments or blank lines at the top of a text are
// not taken for column names.
QStringList csvLines(const QString& text)
{
    QStringList lines = kelComponentsSeparatedByLineSeparators(text);
    lines.removeIf([](const QString& line) { return line.isEmpty() || line.startsWith(u'#'); });
    return lines;
}

} // namespace

QColor myGetColorFromDefaults(const QString& key, const QColor& defaultColour)
{
    return myGetColorFromDefaults(tovana::SettingsDomain::named(appTovanaPrefs), key, defaultColour);
}

QColor myGetColorFromDefaults(const tovana::SettingsDomain& suite, const QString& key, const QColor& defaultColour)
{
    const std::optional<QString> text = suite.string(key);
    // The default stands in only for a missing setting. Text that is there is converted as
    // scanned, even when the negative alpha below causes a log line.
    if (!text)
        return defaultColour;
    const ColourString::Components c = ColourString::scan(*text);
    if (c.alpha < 0.0f) {
        tovana::logLine(lcShared(), u"my Get color= %1 %2 %3 %4 %5"_s.arg(key)
                            .arg(c.red, 0, 'f', 2)
                            .arg(c.green, 0, 'f', 2)
                            .arg(c.blue, 0, 'f', 2)
                            .arg(c.alpha, 0, 'f', 2));
    }
    return ColourString::colour(c);
}

QStringList kelComponentsSeparatedByLineSeparators(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch != u'\n' && ch != u'\r' && ch != lineSeparator && ch != paragraphSeparator)
            continue;
        lines << text.mid(start, i - start);
        // A CR LF pair counts as one break. In "a\r\nb" the CR at index 1 ends "a", the LF is
        // skipped and the next line starts at index 3; otherwise an empty line would appear
        // between them.
        if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line, but a final break adds no empty one: "a\n" gives one
    // line, while "a\n\nb" gives three.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QList<QVariantMap> kelarrayIndexFromCSV(const QString& text)
{
    QList<QVariantMap> rows;
    for (const QString& line : csvLines(text)) {
        QVariantMap row;
        const QStringList fields = line.split(u',');
        // The key is the field's position even when earlier fields are skipped, so "IBM,,5" gives
        // "1" and "3" but no "2". The test for emptiness precedes the removal of quotes, so a
        // field of just two double quotes is kept as an empty text.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).isEmpty())
                continue;
            QString field = fields.at(i);
            field.remove(u'"');
            row.insert(QString::number(i + 1), field);
        }
        if (!row.isEmpty())
            rows << row;
    }
    return rows;
}

QList<QVariantMap> arrayFromCSV(const QString& text)
{
    QList<QVariantMap> rows;
    const QStringList lines = csvLines(text);
    if (lines.isEmpty())
        return rows;
    const QStringList header = lines.constFirst().split(u',');
    for (qsizetype l = 1; l < lines.size(); ++l) {
        QVariantMap row;
        const QStringList fields = lines.at(l).split(u',');
        // The shorter side sets the limit: under the header "a,b" the line "1,2,3" gives a=1 and
        // b=2, and the third field is dropped. Double quotes stay in these values and names,
        // unlike in kelarrayIndexFromCSV().
        const qsizetype columns = std::min(header.size(), fields.size());
        for (qsizetype i = 0; i < columns; ++i) {
            if (!fields.at(i).isEmpty() && !header.at(i).isEmpty())
                row.insert(header.at(i), fields.at(i));
        }
        if (!row.isEmpty())
            rows << row;
    }
    return rows;
}

QList<QVariantMap> arrayFromTSV(const QString& /*text*/)
{
    return {};
}
