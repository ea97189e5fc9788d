#pragma once

#include "log/Log.h"

// The logging category of the network sources and reachability,
// "tovana.network" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
