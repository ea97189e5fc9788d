#pragma once

#include "log/Log.h"

// The logging category of the layer's core helpers (results, the GUI-thread
// check), "tovana.core" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcCore)
