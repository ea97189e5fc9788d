#pragma once

#include "log/Log.h"

// The logging category of the calculator, "tovana.calculator" (see
// log/Log.h), as its engine writes it.
Q_DECLARE_LOGGING_CATEGORY(lcCalculatorEngine)
