#pragma once

#include <QValidator>

// What a standard calculation's text field takes: only the characters of a
// calculation ("1234567890.+-*/=^()"), refused as they are typed; the empty
// text is valid.
class CalculationValueFormatter : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};
