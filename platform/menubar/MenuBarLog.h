#pragma once

#include "log/Log.h"

// The logging category of the menu bar's client side (the bus client and
// the CoreMenuExtra calls made over it), "tovana.menubar.client" (see
// log/Log.h). The extras' own lines go to "tovana.menubar" (MenuExtra.cpp).
Q_DECLARE_LOGGING_CATEGORY(lcMenuBarClient)
