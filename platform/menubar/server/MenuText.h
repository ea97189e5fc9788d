#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QMenu;

namespace tovana {

class MenuExtra;
class StatusItem;

// The extras in the bar and their menus as indented text, for people and
// tests (`tovana-menubar --print-menus`). One block per extra, left to right,
// separated by an empty line:
//
//   com.norvane.TovanaMenu2
//     title: ""
//     accessible name: "Tuesday 10:41"
//     tool tip: "Tovana"
//     menu:
//       "Open Tovana" tag 1, enabled
//       "Show seconds" tag 2, enabled, checked
//       ---
//       (widget) tag 3, enabled, accessible name "Alarm"
//       "World clocks" tag 4, enabled, submenu:
//         "Paris 16:41" tag 0, enabled, tool tip "Europe/Paris"
//
// Each item: its text in quotes, or "(widget)" for an item that shows a
// widget (then with the widget's accessible name, which is what a screen
// reader says for it) or "(image)" for one that shows only an icon (then
// with the empty accessible name such an item has); its tag (menuTag),
// enabled or disabled (Qt disables hidden items), checked or unchecked when
// it can be checked, hidden when it is, its tool tip when it has one of its
// own, and its submenu indented below it. "---" is a separator (with its
// text, if any).
// Texts are quoted with \" \\ \n \t escaped.
//
//
// The status items follow the extras (although they sit left of them in the
// bar), left to right, each under a heading "status item" and the identifier
// of the extra that owns it (none when no extra does), with the same lines
// below:
//
//   status item com.norvane.TovanaMenu2
//     title: "2"
//     ...
//
// A status item with an entry in headings (another program's item) has
// that heading instead ("notifier item tovana-calculator").
//
// Each menu's aboutToShow() is emitted before its items are read, so menus
// that rebuild as they open show what they would show now.
QString menuBarText(const QList<MenuExtra*>& extras, const QList<StatusItem*>& statusItems = {},
                    const QHash<const StatusItem*, QString>& headings = {});

// One menu's items at that indent (in spaces), as above.
QString menuText(QMenu* menu, int indent);

} // namespace tovana
