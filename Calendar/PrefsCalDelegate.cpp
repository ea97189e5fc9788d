#include "PrefsCalDelegate.h"

#include "CalendarLog.h"
#include "CalendarSettings.h"

#include "settings/SettingsDomain.h"

using namespace Qt::StringLiterals;

PrefsCalDelegate::PrefsCalDelegate(tovana::SettingsDomain& suite, QObject* parent) : QObject(parent), m_suite(suite) {}

void PrefsCalDelegate::showPanel()
{
    tovana::logLine(lcCalendar(), u"The calendar preferences will show here"_s);
}

void PrefsCalDelegate::LoadCalOptions()
{
    m_suite.synchronise();
    tovana::logLine(lcCalendar(), u"The calendar preferences will show \"%1\" here"_s.arg(
                                      m_suite.string(CalendarSettings::key).value_or(QString())));
}
