#pragma once

#include <QLoggingCategory>

// The volume sources' category, "tovana.volumes".
Q_DECLARE_LOGGING_CATEGORY(lcVolumes)
