#pragma once

#include "Expression.h"

#include <QStringView>

#include <optional>

// A number as typed ("", "-", "0.", "-07", "12.5"), or a result shown with
// at most six decimals. A result keeps its value in full double precision
// beside the text it shows, until the text is edited, so a calculation
// carried on from a result is not thrown off by the rounding on screen
// (2/3*3 gives 2).
class NumberExpression final : public Expression {
public:
    // An empty number: shows "", counts as 0 and cannot be calculated.
    static std::shared_ptr<NumberExpression> create();
    // A number holding a result, as setDoubleValue() gives it.
    static std::shared_ptr<NumberExpression> withValue(double value);

    // "(" on an empty number opens a bracket; "+", "*", "/" and "^" (and "-"
    // after something) make an operator with this number on the left; a
    // leading "-" is a sign; everything else goes to addDigit().
    ExpressionPtr addCharacter(char16_t character, const CharacterContext& context) override;
    // Anything but "" and "-".
    bool canCalculate() const override;

    const QString& number() const { return m_number; }
    // The kept result, or the text read as a decimal number from its start in
    // the C locale ("", "-" and "-." read as 0).
    double value() const;

    // A digit replaces a lone "0" or is appended; "." or "," makes the
    // decimal point once ("." first gives "0."); "-" signs an empty number;
    // backspace (0x7F) takes the last character off; anything else is ignored.
    void addDigit(char16_t character);
    // The text becomes textOfValue(value) and the value is kept as it is.
    void setDoubleValue(double value);

    // "%f" in the C locale (six decimals, whatever the user's locale), then
    // stripZero(); not-a-number shows "nan", infinities "inf" and "-inf".
    // 3.5 gives "3.5", 4 "4", 1/3 "0.333333", -0.0000001 "-0".
    static QString textOfValue(double value);
    // Only a text with exactly one ".": trailing "0"s of the decimals go, and
    // the "." too when no decimal is left.
    static void stripZero(QString& text);
    // A decimal number read from the start of text in the C locale; 0 when
    // none starts it.
    static double valueOfText(QStringView text);

    explicit NumberExpression(MadeByCreate);

private:
    void edited() { m_value.reset(); }

    QString m_number;
    std::optional<double> m_value; // the result the text shows rounded, while the text is unedited
};
