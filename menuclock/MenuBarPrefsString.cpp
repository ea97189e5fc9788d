/*
 * Converts the three menu-bar settings to and from one packed text, using the same format both
 * ways.
 */
#include "MenuBarPrefsString.h"

#include "MenuBarFlags.h"
#include "MenuItemFlags.h"

#include "text/PackedText.h"

MenuBarPrefsString MenuBarPrefsString::scan(const QString& text, bool currentNetInfoEnabled)
{
    int barFlags = MenuBarFlags::readerDefault;
    int itemFlags = MenuItemFlags::readerDefault;
    int netInfo = currentNetInfoEnabled ? 1 : 0;
    tovana::scanPacked(text, "%d %d %d", &barFlags, &itemFlags, &netInfo);
    // Any number but 0 switches it on, so a 2 read here is written back as 1.
    return {barFlags, itemFlags, netInfo != 0};
}

QString MenuBarPrefsString::text() const
{
    return tovana::formatPacked("%d %d %d", menuFlags, MenuItemFlags, netInfoEnabled ? 1 : 0);
}
