#pragma once

#include <QString>

// The object of "TovanaMenuBarPrefsChangeNotification": the text "%d %d %d"
// of the menu-bar option bits, the menu-item option bits and the
// network-information switch (0 or 1), in decimal, single spaces between.
struct MenuBarPrefsString {
    int menuFlags = 0;
    int MenuItemFlags = 0;
    bool netInfoEnabled = false;

    // The three values of text, read with the writer's own format in the C
    // locale. Numbers the text does not reach keep their defaults: the reader
    // defaults for the two bit sets and, for the switch, its current value,
    // because a text that does not mention the switch says nothing about it.
    static MenuBarPrefsString scan(const QString& text, bool currentNetInfoEnabled);

    QString text() const;
};
