#pragma once

#include "log/Log.h"

// The logging category of the to-do extra and its engine, "tovana.todo"
// (see log/Log.h).
Q_DECLARE_LOGGING_CATEGORY(lcToDo)
