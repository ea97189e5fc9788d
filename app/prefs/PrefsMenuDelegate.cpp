#include "PrefsMenuDelegate.h"

#include "AppLog.h"

#include "TovanaLocationTable.h"
#include "TovanaNotifications.h"

#include "notify/DistributedNotificationCenter.h"

using namespace Qt::StringLiterals;

PrefsMenuDelegate::PrefsMenuDelegate(const tovana::Bundle& bundle, const tovana::Clock& clock,
                                     tovana::DistributedNotificationCenter& notifications, QObject* parent)
    : QObject(parent), m_bundle(bundle), m_clock(clock), m_notifications(notifications)
{
}

void PrefsMenuDelegate::showPanel() { tovana::logLine(lcApp(), u"The menu-bar preferences will show here"_s); }

void PrefsMenuDelegate::LoadMenuBarOptions()
{
    tovana::logLine(lcApp(), u"The menu-bar preferences will read the menu-bar options again here"_s);
}

void PrefsMenuDelegate::LoadDateFormatMenu()
{
    tovana::logLine(lcApp(), u"The menu-bar preferences will rebuild the date and time formats here"_s);
}

void PrefsMenuDelegate::ReloadDefaultsLocations()
{
    const std::optional<QVariantList> locations = TovanaLocationTable::defaultLocations(m_bundle);
    if (!locations) {
        tovana::logLine(lcApp(), u"No built-in locations list in %1"_s.arg(m_bundle.bundlePath()));
        return;
    }
    if (!TovanaLocationTable::TovanaSaveLocationTable(*locations, m_clock))
        return;
    if (const tovana::Status posted = m_notifications.post(TovanaLocationChangeNotification); !posted)
        tovana::logLine(lcApp(), u"The new locations are not announced: %1"_s.arg(posted.error()));
}

void PrefsMenuDelegate::windowShouldClose()
{
    tovana::logLine(lcApp(), u"The menu-bar preferences will save their settings and hide here"_s);
}
