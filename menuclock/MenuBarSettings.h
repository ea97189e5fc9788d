#pragma once

#include "MenuBarFlags.h"
#include "MenuItemFlags.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringView>

// What the menu-bar clock was told to show, as last read from the suite
// domain or from a packed options text. The names are the settings' own.
struct MenuBarSettings {
    int menuFlags = MenuBarFlags::readerDefault;        // MenuBarFlags bits
    int MenuItemFlags = MenuItemFlags::readerDefault;   // MenuItemFlags bits
    bool bNetInfoEnabled = false;  // network information in the tool tip and menu
    QString NSdateFormat;          // calendar format of the date in the bar
    QString NStimeFormat;          // calendar format of the time in the bar
    QFont DateFont;
    QFont TimeFont;
    QFont LocFont;                 // the world-clock location items
    QColor dateColor;
    QColor timeColor;
    // 1 when the time or the date changes every second, so the text has to
    // be redrawn at every tick.
    int hasSec = 0;

    // Whether a calendar format shows something that changes every second:
    // "%S" and "%1S", and the locale forms "%X" and "%c", which include the
    // seconds. Codes are read as the formatter reads them, so the literal
    // "%%S" does not count.
    static bool showsSeconds(QStringView format);
};
