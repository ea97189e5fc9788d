#pragma once

#include "MenuExtraBase.h"

class PordMenu;

// The switcher's item in the bar: the active application's image and the
// title, drawn as MenuExtraBaseView draws them. A click with Control, Shift
// or Option held does nothing; any other click opens the menu.
class PordMenuView : public MenuExtraBaseView {
    Q_OBJECT

public:
    explicit PordMenuView(PordMenu* extra);

    void mouseDown(const tovana::MenuExtraMouseEvent& event) override;
};
