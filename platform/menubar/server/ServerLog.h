#pragma once

#include "log/Log.h"

// The logging category of the menu-bar server, "tovana.menubar.server" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcMenuBarServer)
