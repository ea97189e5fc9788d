/*
 * Defines the logging category that logLine() and debugLine() write to.
 */
#include "WarningsLog.h"

Q_LOGGING_CATEGORY(lcWarnings, "tovana.helpers.warnings")
