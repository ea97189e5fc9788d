#include "PrefsUpdateDelegate.h"

#include "AppLog.h"

using namespace Qt::StringLiterals;

PrefsUpdateDelegate::PrefsUpdateDelegate(QObject* parent) : QObject(parent) {}

void PrefsUpdateDelegate::showPanel() { tovana::logLine(lcApp(), u"The update check will show here"_s); }

void PrefsUpdateDelegate::CheckForUpdates()
{
    tovana::logLine(lcApp(), u"The update check will ask for the latest version here"_s);
}
