#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// Text operations the suite shares: a colour setting read by its key, line
// splitting, and the two small CSV readers used on quote-service replies.

// The ColourString stored under key in suite (the appTovanaPrefs domain;
// SettingsDomain::named(appTovanaPrefs) in the first form), without synchronising
// (callers read a batch of colours right after their own synchronise).
// A missing key, or a value that is not text, gives defaultColour unchanged.
// Components a damaged text does not reach are 0, and every component is
// clamped to 0..1; a negative alpha is logged whatever the debug level,
// because it means a writer went wrong, and then read as 0.
QColor myGetColorFromDefaults(const QString& key, const QColor& defaultColour);
QColor myGetColorFromDefaults(const tovana::SettingsDomain& suite, const QString& key, const QColor& defaultColour);

// The lines of text without their terminators. A line ends at LF, CR, the
// pair CR LF, U+2028 or U+2029. An empty text gives no lines, a final
// terminator adds no empty line, and an empty line between two terminators
// is an empty text.
QStringList kelComponentsSeparatedByLineSeparators(const QString& text);

// One map per line of a CSV text, keyed "1", "2", ... by column.
// Empty lines and lines starting with "#" are skipped. A line is split at
// every comma (quotes do not protect one); every double quote is removed from
// a field; an empty field is left out but still counts as a column. Lines
// left with no fields give no map. Values are QString.
QList<QVariantMap> kelarrayIndexFromCSV(const QString& text);

// One map per line after the first, keyed by the first line's fields.
// Lines are split and skipped as above, but quotes stay. Column i maps header
// field i to the line's field i for the columns both have; a column whose
// value (or header) is empty is left out. Lines left with no fields give no
// map. Values are QString.
QList<QVariantMap> arrayFromCSV(const QString& text);

// Tab-separated texts are not read yet: always an empty list.
QList<QVariantMap> arrayFromTSV(const QString& text);
