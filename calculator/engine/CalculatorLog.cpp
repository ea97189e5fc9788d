/*
 * Gives the declared lcCalculator category its definition and its name.
 */
#include "CalculatorLog.h"

Q_LOGGING_CATEGORY(lcCalculator, "tovana.calculator")
