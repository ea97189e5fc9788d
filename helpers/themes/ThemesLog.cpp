/*
 * Defines the logging category that the theme application's log lines name.
 */
#include "ThemesLog.h"

Q_LOGGING_CATEGORY(lcThemes, "tovana.helpers.themes")
