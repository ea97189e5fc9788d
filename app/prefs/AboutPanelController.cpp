#include "AboutPanelController.h"

#include "AppLog.h"

using namespace Qt::StringLiterals;

AboutPanelController::AboutPanelController(QObject* parent) : QObject(parent) {}

void AboutPanelController::showPanel()
{
    tovana::logLine(lcApp(), m_showsScroller ? u"The about box will show here, its credits scrolling"_s
                                             : u"The about box will show here"_s);
}
