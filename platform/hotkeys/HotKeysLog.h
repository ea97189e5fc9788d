#pragma once

#include <QLoggingCategory>

// The category of the hot-key centres, "tovana.hotkeys".
Q_DECLARE_LOGGING_CATEGORY(lcHotKeys)
