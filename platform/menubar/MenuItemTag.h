#pragma once

#include "MenuBarExport.h"

class QAction;
class QMenu;

namespace tovana {

// Menu items carry an integer tag by which their owner finds, replaces and
// places them (QAction::data() stays free for the item's represented object).
// The tag is kept as the item's "tovanaMenuTag" property.
TOVANA_MENUBAR_EXPORT void setMenuTag(QAction* item, int tag);
TOVANA_MENUBAR_EXPORT int menuTag(const QAction* item); // 0 when none was set (or item is null)
// The first item of menu (not of its submenus) with that tag, or null.
TOVANA_MENUBAR_EXPORT QAction* itemWithTag(const QMenu* menu, int tag);

} // namespace tovana
