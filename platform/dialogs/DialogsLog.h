#pragma once

#include <QLoggingCategory>

// The category of the panels put to the user, "tovana.dialogs".
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)
