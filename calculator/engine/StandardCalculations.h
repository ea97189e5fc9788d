#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// The setting "Standard Calculations": up to ten calculations, each played
// when its key is typed (a text such as "*1.2=", where "=" calculates). The
// setting is a dictionary from a one-character text to the calculation text;
// the preferences window edits it as ten rows of a key and a text.
class StandardCalculations {
public:
    static constexpr int rowCount = 10;
    // What a calculation text may hold.
    static inline const QString allowedCharacters = QStringLiteral("1234567890.+-*/=^()");

    struct Row {
        char16_t key = 0; // 0: no key
        QString text;
        friend bool operator==(const Row&, const Row&) = default;
    };

    StandardCalculations() = default;
    explicit StandardCalculations(QMap<QString, QString> calculations) : m_calculations(std::move(calculations)) {}

    // The setting as stored. An entry whose value is no text is dropped, and
    // so is a setting that is no dictionary, each with a log line.
    static StandardCalculations fromSettings(const tovana::SettingsDomain& settings);

    // The calculation under the one-character text of key, compared exactly
    // ("T" is not "t").
    std::optional<QString> calculationFor(char16_t key) const;
    const QMap<QString, QString>& calculations() const { return m_calculations; }

    // The rows the preferences show: the first ten keys in the dictionary's
    // order, each key's first character (an upper-case letter A to Z lower-
    // cased) with its text; the rows after the last key are empty.
    std::array<Row, rowCount> rows() const;
    // The setting the preferences store from their rows: each row with a key
    // and a text that is not blank once white space is cut from both ends,
    // under the one-character text of the key's low 8 bits. Other rows go.
    static QVariantMap settingFromRows(const std::array<Row, rowCount>& rows);

    // Whether every character of text is one of allowedCharacters (the empty
    // text is valid): what the preferences accept while a text is typed.
    static bool isCalculationText(const QString& text);

private:
    QMap<QString, QString> m_calculations;
};
