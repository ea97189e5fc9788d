/*
 * Defines the category under which the stopwatch's sources write their log lines.
 */
#include "StopWatchLog.h"

Q_LOGGING_CATEGORY(lcStopWatch, "tovana.stopwatch")
