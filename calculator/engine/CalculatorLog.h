#pragma once

#include "log/Log.h"

// The logging category of the calculator, "tovana.calculator" (see
// log/Log.h): its engine, its window, status item, preferences and the
// calculations it offers on the session bus all write to it.
Q_DECLARE_LOGGING_CATEGORY(lcCalculator)
