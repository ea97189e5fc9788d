#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QMenu;

namespace tovana {

// An item a program shows in the desktop's status area (our menu bar, or
// another desktop's panel that hosts status notifier items): an icon, a
// title, a tool tip and a menu, and what a click on it does. It only holds
// what the item shows; a StatusNotifier puts it on the desktop and follows
// its changes. Main thread only.
class StatusNotifierItem : public QObject {
    Q_OBJECT

public:
    // id names the item to the desktop for good ("tovana-calculator"); the
    // desktop may keep where the user put it under that name.
    explicit StatusNotifierItem(const QString& id, QObject* parent = nullptr);

    QString id() const { return m_id; }

    // The icon as the program draws it; the desktop scales it to its panel
    // (a square image of 22 to 64 pixels suits every panel).
    QImage icon() const { return m_icon; }
    void setIcon(const QImage& icon);

    // The program's name, what a screen reader reads for the item.
    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Plain text.
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);

    // The item's menu, not owned; null: none. Its actions, their texts,
    // states and submenus are followed as they change.
    QMenu* menu() const;
    void setMenu(QMenu* menu);

    // Whether a click opens the menu rather than activating the item (a
    // status item that is only a menu). False until set.
    bool itemIsMenu() const { return m_itemIsMenu; }
    void setItemIsMenu(bool itemIsMenu);

    // What the desktop's click does (see activated()); for the notifier, and
    // for tests that play the click.
    void activate(const QPoint& screenPosition) { emit activated(screenPosition); }

signals:
    void iconChanged();
    void titleChanged();
    void toolTipChanged();
    // Another menu was set, or the item became a menu or stopped being one.
    void menuChanged();
    // The user clicked the item (where the desktop's panel does not open its
    // menu instead), at that point of the screen.
    void activated(const QPoint& screenPosition);

private:
    QString m_id;
    QImage m_icon;
    QString m_title;
    QString m_toolTip;
    QPointer<QObject> m_menu; // a QMenu
    bool m_itemIsMenu = false;
};

} // namespace tovana
