#pragma once

#include "MenuBarExport.h"

#include <QPointF>
#include <QWidget>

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
class TOVANA_MENUBAR_EXPORT MenuExtraView : public QWidget {
    Q_OBJECT

public:
    explicit MenuExtraView(MenuExtra* extra, QWidget* parent = nullptr);

    MenuExtra* menuExtra() const { return m_extra; }

    // The view's frame in the bar window's coordinates.
    QRectF frameInWindow() const;

    virtual void drawRect(QPainter& painter, const QRectF& rect);
    virtual void mouseDown(const MenuExtraMouseEvent& event);
    virtual void mouseUp(const MenuExtraMouseEvent& event);

    // Hands the click to the base behaviour: the extra's menu opens under
    // the view.
    void passClickOn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MenuExtraMouseEvent translate(QMouseEvent* event) const;

    MenuExtra* m_extra; // owns this view
    int m_clickCount = 1;
};

} // namespace tovana
