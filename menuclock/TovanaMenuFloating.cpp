// The clock extra's floating world clocks: reading their settings, showing
// and hiding their window, and its menu item. The clocks themselves are
// FloatingClocks.

#include "TovanaMenu.h"

#include "FloatingClocks.h"
#include "MenuClockLog.h"
#include "MenuItemFlags.h"
#include "ClockSuiteSettings.h"
#include "TimeZoneWindow.h"

#include "TovanaNotifications.h"

#include "menubar/MenuItemTag.h"
#include "notify/Notification.h"
#include "settings/SettingsDomain.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;
using namespace SuiteSettings;

// Connects the floating clocks object with the suite settings, the location list and the clock
// menu. Showing or hiding first stores the switch, then changes the window, then rebuilds the menu
// item, whose title depends on the window's state. LoadFloatingOptions takes the same route when a
// notification brings new options, while a call without one just loads them. This method must run
// first, as several others use floaters unchecked; lastDay is shared with the clock's tick.
void TovanaMenu::makeFloatingClocks()
{
    // The window's frame is the host's: the menu-bar server's own settings.
    floaters = new FloatingClocks(services.clock, services.keyboard, m_bundle, tovana::SettingsDomain::standard(), this);
}

void TovanaMenu::LoadFloatingOptions(const tovana::Notification* notification)
{
    debugLine(u"LoadFloatingOptions %1"_s.arg(notification ? notification->name : u"(null)"_s));
    tovana::SettingsDomain& suite = suiteDomain();
    // Synchronised before the reads that follow, so they work on the suite's current values.
    suite.synchronise();
    // The options carried by the notification win. The stored ones are read when there is no
    // notification or its object holds no text.
    std::optional<QString> packed = notification ? notification->object.text() : std::nullopt;
    if (!packed)
        packed = suite.string(FloatingClockSettings::key);
    floaters->load(suite, packed, switchSetting(suite, FloatingClockSettings::showKey));
    // Without a notification the options are loaded but neither the window nor the menu item is
    // touched.
    if (!notification) {
        debugLine(u"FC not notify"_s);
        return;
    }
    if (floaters->showFloater()) {
        // Reloaded before showing, because TimeZoneFloating builds the clocks from LocationList.
        reloadLocListNow();
        menuSelectedShowFloating();
    } else {
        menuSelectedHideFloating();
    }
}

QString TovanaMenu::TimeZoneGetFloatingText(const QVariantList& record) const
{
    return floaters->labelFor(record);
}

void TovanaMenu::TimeZoneFloating()
{
    if (floaters->build(suiteDomain(), LocationList))
        lastDay = -1; // the next tick refreshes everything, the new clocks included
}

// Stores the shown state under the suite's own key. A failed write is logged and does not stop the
// caller from changing the window.
void TovanaMenu::setFloaterSwitch(bool shown)
{
    tovana::SettingsDomain& suite = suiteDomain();
    suite.setValue(FloatingClockSettings::showKey, shown);
    // Written without waiting: a lock held by another process only defers it.
    if (const tovana::Status written = suite.synchronise(); !written)
        debugLine(u"Floater not written yet: %1"_s.arg(written.error()));
}

void TovanaMenu::menuSelectedShowFloating()
{
    setFloaterSwitch(true);
    TimeZoneFloating();
    buildFloatingClockItem();
}

// With the window already hidden the stored switch is left as it is, and just the menu item is
// rebuilt.
void TovanaMenu::menuSelectedHideFloating()
{
    if (floaters->isShown()) {
        setFloaterSwitch(false);
        floaters->hide();
    }
    buildFloatingClockItem();
}

void TovanaMenu::ToggleFloating()
{
    if (floaters->isShown()) {
        menuSelectedHideFloating();
        return;
    }
    setFloaterSwitch(true);
    TimeZoneFloating();
    buildFloatingClockItem();
}

// May be called before makeFloatingClocks and then answers false, which lets the menu item be
// built without the clocks.
bool TovanaMenu::floatingClocksShown() const
{
    return floaters && floaters->isShown();
}

void TovanaMenu::buildFloatingClockItem()
{
    // Removed before the option is tested, so that switching it off takes the item away and a
    // rebuild makes no second one.
    removeItemWithTag(floatingClocksItemTag);
    if (!clockMenu || !(settings.MenuItemFlags & MenuItemFlags::FloatingClocksItem))
        return;
    const bool shown = floatingClocksShown();
    // Title and action are fixed here from the same value, so the item must be rebuilt after every
    // change of the window.
    auto* item = new QAction(shown ? m_bundle.localizedString(u"Hide Floating Clocks"_s, u"Hide Floating Clocks"_s,
                                                              stringsTable)
                                   : m_bundle.localizedString(u"Show Floating Clocks"_s, u"Show Floating Clocks"_s,
                                                              stringsTable),
                             clockMenu);
    tovana::setMenuTag(item, floatingClocksItemTag);
    if (shown)
        connect(item, &QAction::triggered, this, [this] { menuSelectedHideFloating(); });
    else
        connect(item, &QAction::triggered, this, [this] { menuSelectedShowFloating(); });
    // The item goes below the calendar item, else the screen effects, else a fixed item; with none
    // of them insertAfter puts it at the end.
    QAction* anchor = tovana::itemWithTag(clockMenu, calendarItemTag);
    if (!anchor)
        anchor = tovana::itemWithTag(clockMenu, screenEffectsItemTag);
    if (!anchor)
        anchor = tovana::itemWithTag(clockMenu, fixedItemTag);
    insertAfter(item, anchor);
}

// Needs floaters to exist. The decision also takes lastDay, which TimeZoneFloating sets to -1
// after a build.
void TovanaMenu::refreshFloatingClocks(int second)
{
    if (floatingClocksDue(second, floaters->showsSeconds(), lastDay, floaters->isShown()))
        floaters->refresh();
}

void TovanaMenu::closeFloatingClocks()
{
    if (floaters)
        floaters->close();
}

// Returns a reference, so makeFloatingClocks must have run before.
const FloatingClocks& TovanaMenu::floatingClocks() const
{
    return *floaters;
}
