/*
 * Defines the category behind lcSwitcher(), which the header only declares.
 */
#include "SwitcherLog.h"

Q_LOGGING_CATEGORY(lcSwitcher, "tovana.switcher")
