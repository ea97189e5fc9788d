// The plug-in's one export: the factory the menu-bar server calls.
#include "PordMenu.h"

#include "menubar/MenuExtraPlugin.h"

TOVANA_MENU_EXTRA_FACTORY(PordMenu)
