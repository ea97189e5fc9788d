#pragma once

#include <QLoggingCategory>

// Tovana Sync's category, "tovana.sync".
Q_DECLARE_LOGGING_CATEGORY(lcSync)
