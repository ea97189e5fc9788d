#include "URLEditorWinController.h"

#include "AppLog.h"

using namespace Qt::StringLiterals;

URLEditorWinController::URLEditorWinController(QObject* parent) : QObject(parent) {}

void URLEditorWinController::showPanel(const QString& listName)
{
    tovana::logLine(lcApp(), u"The web-link editor will show the list \"%1\" here"_s.arg(listName));
}
