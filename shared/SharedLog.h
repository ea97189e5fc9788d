#pragma once

#include "log/Log.h"

// The logging category of the suite's shared library, "tovana.shared" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcShared)
