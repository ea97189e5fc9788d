#pragma once

#include "menubar/MenuExtraView.h"

class PordMenu;

// The switcher's item in the bar: the active application's image at x 2
// (vertically centred) and, when there is one, the title in the bold
// 14-point system font at x 24 (at x 0 without an image), highlighted while
// the menu is down. A click with Control, Shift or Option held does nothing;
// any other click opens the menu.
class PordMenuView : public tovana::MenuExtraView {
    Q_OBJECT

public:
    explicit PordMenuView(PordMenu* extra);

    void drawRect(QPainter& painter, const QRectF& rect) override;
    void mouseDown(const tovana::MenuExtraMouseEvent& event) override;
    void mouseUp(const tovana::MenuExtraMouseEvent& event) override;

    void setClickCount(int count) { clickCount = count; }

    // The title's font.
    static QFont titleFont();

private:
    int clickCount = 2;
};
