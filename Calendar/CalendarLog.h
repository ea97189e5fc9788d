#pragma once

#include "log/Log.h"

// The logging category of the month grid and its engine, "tovana.calendar"
// (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcCalendar)
