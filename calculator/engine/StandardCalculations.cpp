/*
 * Moves the calculations between the stored dictionary, the lookup by typed key and the rows for
 * editing. fromSettings() drops what has the wrong type and leaves a map sorted by key, which
 * calculationFor() and rows() read without changing it. settingFromRows() goes the other way and
 * builds a new dictionary, so an object made earlier keeps its old calculations.
 */
#include "StandardCalculations.h"

#include "AbaxSettings.h"
#include "CalculatorLog.h"

#include "settings/SettingsDomain.h"

#include <QMetaType>

using namespace Qt::StringLiterals;

StandardCalculations StandardCalculations::fromSettings(const tovana::SettingsDomain& settings)
{
    const std::optional<QVariant> stored = settings.value(AbaxStandardCalculationsKey);
    if (!stored)
        return {};
    if (stored->typeId() != QMetaType::QVariantMap) {
        tovana::logLine(lcCalculator(),
                        u"The setting \"%1\" is no dictionary; no standard calculations"_s.arg(AbaxStandardCalculationsKey));
        return {};
    }
    QMap<QString, QString> calculations;
    const QVariantMap map = stored->toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString) {
            tovana::logLine(lcCalculator(),
                            u"The standard calculation under \"%1\" is no text; it is left out"_s.arg(it.key()));
            continue;
        }
        calculations.insert(it.key(), it.value().toString());
    }
    return StandardCalculations(std::move(calculations));
}

std::optional<QString> StandardCalculations::calculationFor(char16_t key) const
{
    const auto it = m_calculations.constFind(QString(QChar(key)));
    if (it == m_calculations.cend())
        return std::nullopt;
    return *it;
}

std::array<StandardCalculations::Row, StandardCalculations::rowCount> StandardCalculations::rows() const
{
    std::array<Row, rowCount> rows;
    int row = 0;
    // QMap iterates in key order, so an entry's place here follows from its key alone. row moves
    // on only for a usable key, so an empty key leaves no gap.
    for (auto it = m_calculations.cbegin(); it != m_calculations.cend() && row < rowCount; ++it) {
        if (it.key().isEmpty())
            continue;
        char16_t key = it.key().front().unicode();
        if (key >= u'A' && key <= u'Z')
            key = char16_t(key - u'A' + u'a');
        rows[row++] = {key, it.value()};
    }
    return rows;
}

QVariantMap StandardCalculations::settingFromRows(const std::array<Row, rowCount>& rows)
{
    QVariantMap setting;
    for (const Row& row : rows) {
        const QString text = row.text.trimmed();
        if (row.key == 0 || text.isEmpty())
            continue;
        // insert() replaces an entry with the same key, so of two rows with one key the later
        // wins.
        setting.insert(QString(QChar(char16_t(row.key & 0xFF))), text);
    }
    return setting;
}

bool StandardCalculations::isCalculationText(const QString& text)
{
    // "*1.2=" passes and "1 + 2" does not, as white space is not among the allowed characters.
    for (const QChar c : text)
        if (!allowedCharacters.contains(c))
            return false;
    return true;
}
