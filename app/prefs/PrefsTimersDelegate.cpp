#include "PrefsTimersDelegate.h"

#include "AppLog.h"

using namespace Qt::StringLiterals;

PrefsTimersDelegate::PrefsTimersDelegate(QObject* parent) : QObject(parent) {}

void PrefsTimersDelegate::showPanel() { tovana::logLine(lcApp(), u"The alarms preferences will show here"_s); }

void PrefsTimersDelegate::EditTimes()
{
    tovana::logLine(lcApp(), u"The warn-me durations editor will show here"_s);
}

void PrefsTimersDelegate::EditTitles()
{
    tovana::logLine(lcApp(), u"The warning titles editor will show here"_s);
}
