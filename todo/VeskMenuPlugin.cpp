// The plug-in's one export: the factory the menu-bar server calls.
#include "VeskMenu.h"

#include "menubar/MenuExtraPlugin.h"

TOVANA_MENU_EXTRA_FACTORY(VeskMenu)
