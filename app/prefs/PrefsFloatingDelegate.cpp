#include "PrefsFloatingDelegate.h"

#include "AppLog.h"

using namespace Qt::StringLiterals;

PrefsFloatingDelegate::PrefsFloatingDelegate(QObject* parent) : QObject(parent) {}

void PrefsFloatingDelegate::showPanel()
{
    tovana::logLine(lcApp(), u"The floating clocks preferences will show here"_s);
}

void PrefsFloatingDelegate::LoadFloatingClockOptions()
{
    tovana::logLine(lcApp(), u"The floating clocks preferences will read their settings again here"_s);
}
