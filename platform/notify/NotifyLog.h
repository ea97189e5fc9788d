#pragma once

#include "log/Log.h"

// The logging category of the local and distributed notification centres,
// "tovana.notify" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcNotify)
