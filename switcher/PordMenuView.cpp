/*
 * Hands unmodified clicks on the switcher's bar item to the base view and ignores those made with
 * Control, Shift or Option.
 */
#include "PordMenuView.h"

#include "PordMenu.h"
#include "SwitcherLog.h"

using namespace Qt::StringLiterals;

PordMenuView::PordMenuView(PordMenu* extra) : MenuExtraBaseView(extra, u"PordMenuView"_s, lcSwitcher()) {}

void PordMenuView::mouseDown(const tovana::MenuExtraMouseEvent& event)
{
    if (event.modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
        return;
    passClickOn();
}
