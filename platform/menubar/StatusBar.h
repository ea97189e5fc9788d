#pragma once

#include "MenuBarExport.h"
#include "MenuExtra.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace tovana {

class StatusBar;

// An item a plug-in puts into the bar at run time, besides its menu extra
// (the clock's pending alarms, say). It is a MenuExtra in all it shows: image,
// alternate image, title, length, menu, tool tip, accessible name and view;
// the default view opens the menu on a click. Only StatusBar makes and
// deletes items.
//
// bundlePath() and bundleIdentifier() are those of the menu extra that owns
// the item (the owner or the nearest of its parents that is a MenuExtra);
// empty when no extra owns it.
class TOVANA_MENUBAR_EXPORT StatusItem : public MenuExtra {
    Q_OBJECT

public:
    // As a length: the width of the image, else of the title (see
    // MenuExtra::length()).
    static constexpr double variableLength = -1;

    // Whether the item wants its view highlighted while its menu is down.
    // Stored for views that draw the item themselves; the default
    // MenuExtraView highlights while the menu is down either way. Off until
    // set.
    bool highlightMode() const { return m_highlightMode; }
    void setHighlightMode(bool highlight);

private:
    friend class StatusBar;
    StatusItem(const QString& bundlePath, const QString& bundleIdentifier);

    bool m_highlightMode = false;
};

// The status items in the bar. The server's bar is the process's one
// (system()), in the shared menu-bar library, so the server and every plug-in
// reach the same one; the plug-in factories hand it to the extras they make,
// and tests make bars of their own. All on the main thread.
//
// The server shows the items left of all menu extras, in the order items()
// answers, and arranges the bar again on itemsChanged() and on each item's
// changed().
class TOVANA_MENUBAR_EXPORT StatusBar : public QObject {
    Q_OBJECT

public:
    // A bar of its own (for tests).
    explicit StatusBar(QObject* parent = nullptr);
    // The process's bar, a child of the application object, so it lives only
    // while that object does. For the server's main() and the plug-in
    // factories, which hand it on; nothing else asks for it.
    static StatusBar& system();

    // Deletes the items still in the bar.
    ~StatusBar() override;

    // A new item of that length (StatusItem::variableLength: sized to its
    // image or title), left of the items already there. The bar owns it.
    // When owner is destroyed the item is removed as by removeStatusItem(),
    // so an unloaded plug-in leaves none behind.
    StatusItem* statusItemWithLength(double length, QObject* owner = nullptr);
    // Takes the item out of the bar at once (its menu closes, its view hides)
    // and deletes it once no code of it can be running: after control is back
    // in the main event loop, so also when called from one of its own menu's
    // actions or from inside an event loop that runs within one. Items not in
    // the bar are ignored.
    void removeStatusItem(StatusItem* item);

    // Left to right.
    QList<StatusItem*> items() const;

signals:
    // An item came or went.
    void itemsChanged();

private:
    void deleteRemoved();

    QList<QPointer<StatusItem>> m_items;   // left to right
    QList<QPointer<StatusItem>> m_removed; // out of the bar, waiting to be deleted
};

} // namespace tovana
