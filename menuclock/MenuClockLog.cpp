/*
 * Defines the category that the header's logging shorthands write to.
 */
#include "MenuClockLog.h"

Q_LOGGING_CATEGORY(lcMenuClock, "tovana.menuclock")
