#pragma once

#include "log/Log.h"

// The logging category of the stopwatch, "tovana.stopwatch" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcStopWatch)
