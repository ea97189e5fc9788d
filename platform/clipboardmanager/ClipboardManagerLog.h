#pragma once

#include "log/Log.h"

// The logging category of the clipboard managers, "tovana.clipboardmanager"
// (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcClipboardManager)
