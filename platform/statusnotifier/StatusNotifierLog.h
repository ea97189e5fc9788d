#pragma once

#include "log/Log.h"

// The category of status items on the desktop, "tovana.statusnotifier".
Q_DECLARE_LOGGING_CATEGORY(lcStatusNotifier)
