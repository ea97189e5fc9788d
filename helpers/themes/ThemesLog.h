#pragma once

#include "log/Log.h"

// The theme creation application's logging category, "tovana.helpers.themes"
// (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcThemes)
