#pragma once

#include "log/Log.h"

// The logging category of the main application, "tovana.app" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcApp)
