#pragma once

#include "log/Log.h"

// The logging category of sounds and speech, "tovana.sound" (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcSound)
