#pragma once

#include "MenuExtraBase.h"

class VeskMenu;

// The to-do item in the bar: the chosen icon, drawn as MenuExtraBaseView
// draws it, with the tool tip "Tovana To Do's". Every press goes to the
// extra (VeskMenu::mouseDown()), which decides between the window and the
// context menu.
class VeskMenuView : public MenuExtraBaseView {
    Q_OBJECT

public:
    explicit VeskMenuView(VeskMenu* extra);

    void mouseDown(const tovana::MenuExtraMouseEvent& event) override;

    // The highlight while a press is held; the drawing follows the menu
    // being down, not this flag.
    void setHighlight(bool highlight);
    bool highlight() const { return m_highlight; }

    void mouseUp(const tovana::MenuExtraMouseEvent& event) override;

private:
    VeskMenu* m_extra;
    bool m_highlight = false;
};
