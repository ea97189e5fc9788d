/*
 * Defines the logging category in one place, so its users share it.
 */
#include "CalendarLog.h"

Q_LOGGING_CATEGORY(lcCalendar, "tovana.calendar")
