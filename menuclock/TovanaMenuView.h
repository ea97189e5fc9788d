#pragma once

#include "menubar/MenuExtraView.h"

class TovanaMenu;

// The clock's view in the menu bar: it draws the extra's image and turns
// modifier clicks into commands (see ClickDecision), and a double click into
// showing or hiding the calendar.
class TovanaMenuView : public tovana::MenuExtraView {
    Q_OBJECT

public:
    // extra owns the view.
    explicit TovanaMenuView(TovanaMenu* extra, QWidget* parent = nullptr);

    // The click count at which a release shows or hides the calendar.
    void setClickCount(int count) { clickCount = count; }

    void drawRect(QPainter& painter, const QRectF& rect) override;
    void mouseDown(const tovana::MenuExtraMouseEvent& event) override;
    void mouseUp(const tovana::MenuExtraMouseEvent& event) override;

private:
    TovanaMenu* clock() const;

    int clickCount = 2;
};
