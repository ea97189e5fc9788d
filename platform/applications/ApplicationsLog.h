#pragma once

#include "log/Log.h"

// The logging category of the desktop's applications (desktop entries, the
// recently-used list, running applications and icons), "tovana.applications"
// (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcApplications)
