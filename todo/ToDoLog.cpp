/*
 * Defines the single logging category that the header only declares, avoiding duplicate
 * definitions.
 */
#include "ToDoLog.h"

Q_LOGGING_CATEGORY(lcToDo, "tovana.todo")
