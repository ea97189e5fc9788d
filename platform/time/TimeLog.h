#pragma once

#include "log/Log.h"

// The logging category of clocks and timers, "tovana.time" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcTime)
