/*
 * Defines, once for the program, the logging category its header declares.
 */
#include "SyncLog.h"

Q_LOGGING_CATEGORY(lcSync, "tovana.sync")
