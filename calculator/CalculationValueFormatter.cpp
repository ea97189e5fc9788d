/*
 * Answers Acceptable or Invalid, never Intermediate, so a refused keystroke never enters the
 * field.
 */
#include "CalculationValueFormatter.h"

#include "StandardCalculations.h"

QValidator::State CalculationValueFormatter::validate(QString& input, int&) const
{
    return StandardCalculations::isCalculationText(input) ? Acceptable : Invalid;
}
