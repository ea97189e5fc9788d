#pragma once

#include "MenuBarExport.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

class QMenu;

namespace tovana {

class MenuExtra;

// One mouse press or release on a menu extra's view, as the view's handlers
// see it.
struct MenuExtraMouseEvent {
    Qt::KeyboardModifiers modifiers;
    int buttonNumber = 0;   // 0 left, 1 right, 2 middle, 3 and up: further buttons
    int clickCount = 1;     // 2 for the second press and release of a double click
    QPointF location;       // in the view's coordinates
    QPointF windowLocation; // in the bar window's coordinates
};

// The view of a menu extra in the bar. Subclasses override drawRect() and the
// mouse handlers; the default draws the extra's image (its alternate image
// while the menu is down) or its title, and opens the menu on a press.
//
// The view follows the extra: on every changed() it takes length() by
// barThickness() as its fixed size, the extra's tool tip and accessible name,
// and repaints; it also repaints when the menu opens or closes.
//
// Screen readers see the view as a menu button (QAccessible::ButtonMenu)
// named by the extra's accessible name and described by its tool tip, with
// the press and show-menu actions, which open the menu as popUpMenu() does;
// it is expanded while the menu is down.
//
// Click counting: presses of the same button within the platform's
// double-click interval and distance count up (1, 2, 3, ...); a release
// carries the count of the press before it. While the extra's menu is down, a
// press on the view closes the menu instead of opening it again (the press
// still reaches mouseDown(), with its count), so the second click of a double
// click arrives whichever window the platform gives it to.
class TOVANA_MENUBAR_EXPORT MenuExtraView : public QWidget {
    Q_OBJECT

public:
    explicit MenuExtraView(MenuExtra* extra, QWidget* parent = nullptr);

    MenuExtra* menuExtra() const { return m_extra; }

    // The view's frame in the bar window's coordinates.
    QRectF frameInWindow() const;

    // Draws into rect (the whole view): while the menu is down a highlight,
    // then the image (alternate image while the menu is down) centred, or
    // else the title centred in the view's font.
    virtual void drawRect(QPainter& painter, const QRectF& rect);
    // The default passes the click on.
    virtual void mouseDown(const MenuExtraMouseEvent& event);
    // The default does nothing.
    virtual void mouseUp(const MenuExtraMouseEvent& event);

    // Hands the click to the base behaviour: the extra's menu opens under
    // the view (unless the press being handled has just closed it).
    void passClickOn();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Watches the extra's menu while it is down: a press or release on the
    // menu's window that lies over this view is handled as this view's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MenuExtra;

    void followExtra();
    void followMenu();
    void press(QMouseEvent* event, const QPointF& localPosition, bool doubleClick = false);
    void release(QMouseEvent* event, const QPointF& localPosition);
    MenuExtraMouseEvent describe(QMouseEvent* event, const QPointF& localPosition) const;

    QPointer<MenuExtra> m_extra; // owns this view
    int m_clickCount = 1;
    // The previous press, to count clicks and to spot the press that a
    // double-click event repeats.
    ulong m_lastPressTime = 0;
    Qt::MouseButton m_lastPressButton = Qt::NoButton;
    QPointF m_lastPressGlobal;
    bool m_havePress = false;
    bool m_pressClosedMenu = false;
    // The menu whose window may deliver the release of a press it handed on.
    QPointer<QMenu> m_releaseFrom;
};

} // namespace tovana
