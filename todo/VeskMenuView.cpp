/*
 * Passes a press on the bar item on to the extra and keeps a highlight flag, set before the extra
 * handles the press and cleared before the base class handles the release.
 */
#include "VeskMenuView.h"

#include "ToDoLog.h"
#include "VeskMenu.h"

using namespace Qt::StringLiterals;

VeskMenuView::VeskMenuView(VeskMenu* extra) : MenuExtraBaseView(extra, u"VeskMenuView"_s, lcToDo()), m_extra(extra)
{
    setClickCount(2);
}

void VeskMenuView::setHighlight(bool highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    update();
}

void VeskMenuView::mouseDown(const tovana::MenuExtraMouseEvent& event)
{
    setHighlight(true);
    m_extra->mouseDown(event);
}

void VeskMenuView::mouseUp(const tovana::MenuExtraMouseEvent& event)
{
    setHighlight(false);
    MenuExtraBaseView::mouseUp(event);
}
