/*
 * Gives the declared lcCalculatorEngine category its definition and its name.
 */
#include "CalculatorEngineLog.h"

Q_LOGGING_CATEGORY(lcCalculatorEngine, "tovana.calculator")
