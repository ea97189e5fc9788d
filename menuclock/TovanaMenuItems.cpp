// The clock menu: its fixed items and submenus, the optional items (date,
// calendar, stopwatch) and the world-clock locations, refreshed as the menu
// opens.

#include "TovanaMenu.h"

#include "LocationItems.h"
#include "LocationMenuSection.h"
#include "ClockSuiteSettings.h"

#include "LocationRecord.h"
#include "OptionKey.h"
#include "TovanaLocationTable.h"
#include "TovanaPrefs.h"
#include "Tovanatsv.h"

#include "calendar/CalendarFormat.h"
#include "desktop/DesktopServices.h"
#include "MenuClockLog.h"
#include "menubar/MenuItemTag.h"
#include "time/Clock.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QUrl>
#include <QWidgetAction>

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;
using namespace SuiteSettings;

namespace {

// Builds the clock menu and keeps it current. buildMenu lays down the fixed items, and
// UpdateOptionItems then places the optional ones around them, finding its neighbours by tag. When
// the menu opens, menuNeedsUpdate refreshes the date, the locations and the clipboard items, or
// shows stock quotes if the option key is down. Most optional items are removed and made anew
// instead of being edited, so a changed setting or title needs no other handling. The location
// rows are drawn from shownLocations, which reloadLocListNow fills together with LocationList.
const QString defaultWeatherSite = u"https://www.weather.com"_s;
const QString defaultMakerSite = u"https://www.norvane.com/"_s;

} // namespace

// Adds an item at the end of menu. key looks up the translation, text is the fallback, and tag is
// how later code finds the item again.
QAction* TovanaMenu::addItem(QMenu* menu, const QString& key, const QString& text, int tag,
                             const std::function<void()>& action)
{
    QAction* item = menu->addAction(m_bundle.localizedString(key, text, stringsTable));
    tovana::setMenuTag(item, tag);
    // An empty function leaves the item unconnected, as for "Warn me in", which gets a submenu
    // later, and the web site item, which is connected separately.
    if (action)
        connect(item, &QAction::triggered, this, action);
    return item;
}

// Takes out one item with this tag; without a menu or such an item it does nothing.
void TovanaMenu::removeItemWithTag(int tag)
{
    if (!clockMenu)
        return;
    if (QAction* item = tovana::itemWithTag(clockMenu, tag)) {
        clockMenu->removeAction(item);
        // removeAction does not delete the item. Deletion is deferred because the item may be the
        // one just chosen: the calendar item's own action ends in SetCalMenuItem, which removes
        // it.
        item->deleteLater();
    }
}

// Puts item one past anchor, or at the end when there is no anchor.
void TovanaMenu::insertAfter(QAction* item, QAction* anchor)
{
    // Needs a menu; the callers check for one.
    const QList<QAction*> items = clockMenu->actions();
    // With five items and the anchor at index 1, at is 2 and the item goes before the one now
    // there. With the anchor at index 4, at is 5, the size, and the null pointer makes
    // insertAction append. An anchor that is not in the menu gives index -1, so the item goes
    // first.
    const qsizetype at = anchor ? items.indexOf(anchor) + 1 : items.size();
    clockMenu->insertAction(at < items.size() ? items.at(at) : nullptr, item);
}

// Appends to clockMenu without emptying it, so it expects a fresh menu; a second run on the same
// one would double the fixed items.
void TovanaMenu::buildMenu()
{
    if (!clockMenu)
        return;
    debugLine(u"buildMenu"_s, 2);
    needMenuUdate = 1;
    QMenu* menu = clockMenu;

    addItem(menu, u"Warn me in"_s, u"Warn me in"_s, warnMeInItemTag, {});

    QAction* preferences = addItem(menu, u"Preferences"_s, u"Preferences..."_s, fixedItemTag, [this] { openTovana(); });
    auto* preferencesMenu = new QMenu(m_bundle.localizedString(u"Preferences"_s, u"Preferences"_s, stringsTable), menu);
    addItem(preferencesMenu, u"Tovana Menu"_s, u"Tovana Menu"_s, fixedItemTag, [this] { openTovana(); });
    addItem(preferencesMenu, u"Alarms & Chimes"_s, u"Alarms & Chimes"_s, fixedItemTag,
            [this] { OpenTimersChimesPrefs(); });
    addItem(preferencesMenu, u"Calendar Preferences"_s, u"Calendar..."_s, fixedItemTag, [this] { OpenCalPrefs(); });
    addItem(preferencesMenu, u"Floating Clocks"_s, u"Floating Clocks"_s, fixedItemTag,
            [this] { OpenFloatingClocksPrefs(); });
    addItem(preferencesMenu, u"Calculator"_s, u"Calculator..."_s, fixedItemTag, [this] { OpenCalculatorPrefs(); });
    addItem(preferencesMenu, u"Edit Stock Portfolio..."_s, u"Edit Stock Portfolio..."_s, fixedItemTag,
            [this] { menuSelectedEditProfolio(); });
    // The submenu is attached once it has been filled.
    preferences->setMenu(preferencesMenu);

    addItem(menu, u"Show Calculator"_s, u"Show Calculator..."_s, calculatorItemTag, [this] { OpenCalculator(); });

    QAction* help = addItem(menu, u"Help Menu"_s, u"Help Menu..."_s, fixedItemTag, [this] { menuSelectedHelp(); });
    auto* helpMenu = new QMenu(m_bundle.localizedString(u"Help Menu"_s, u"Help Menu..."_s, stringsTable), menu);
    addItem(helpMenu, u"Help"_s, u"Help..."_s, fixedItemTag, [this] { menuSelectedHelp(); });
    tovana::setMenuTag(helpMenu->addSeparator(), fixedItemTag);
    addItem(helpMenu, u"Set TimeZone"_s, u"Set Time Zone..."_s, fixedItemTag, [this] { menuOpenDataTime(); });
    // Only while the network information is on as the menu is built.
    if (settings.bNetInfoEnabled)
        addItem(helpMenu, u"Get IP Address"_s, u"Get IP Address"_s, fixedItemTag, [this] { ManualIPGet(); });
    tovana::setMenuTag(helpMenu->addSeparator(), fixedItemTag);
    addItem(helpMenu, u"E-mail feedback"_s, u"E-mail feedback..."_s, fixedItemTag, [this] { SendFeedBackViaMail(); });
    addItem(helpMenu, u"Check for Tovana Updates"_s, u"Check for Updates"_s, fixedItemTag, [this] { CheckForUpdates(); });
    // Created without an action, since its handler needs the item itself to read the address from
    // its data.
    QAction* site = addItem(helpMenu, u"Go to Norvane WebSite"_s, u"Go to Norvane WebSite"_s, fixedItemTag, {});
    // A site from the settings takes precedence over the built-in one. It is read as the menu is
    // built, so a later change shows at the next build.
    site->setData(CopyAnnotateString(u"MakerWebSite"_s).value_or(defaultMakerSite));
    connect(site, &QAction::triggered, this, [this, site] { menuSelectedURL(site); });
    tovana::setMenuTag(helpMenu->addSeparator(), fixedItemTag);
    addItem(helpMenu, u"Quit Tovana"_s, u"Quit Tovana"_s, fixedItemTag, [this] { QUITTovana(); });
    help->setMenu(helpMenu);

    // The fixed items must be in place by now, because the optional ones are inserted relative to
    // them.
    if (needMenuUdate) {
        UpdateOptionItems();
        needMenuUdate = 0;
    }
    debugLine(u"menu items created"_s, 2);
}

// Brings the optional items in line with the settings. The steps tolerate a missing menu or test
// for it first, and their order decides where the items land.
void TovanaMenu::UpdateOptionItems()
{
    // The warning submenu is built here just while WarnMenu is unset.
    if (!WarnMenu && clockMenu) {
        if (QAction* warnMeIn = tovana::itemWithTag(clockMenu, warnMeInItemTag))
            warnMeIn->setMenu(BuildCustomTimeMenu(u"temp"_s));
    }
    // Comes before the stopwatch and the floating clocks, which both look for the calendar item as
    // their anchor.
    SetCalMenuItem();
    UpdateDateMenuItem();
    UpdateSnipvault();
    buildStopWatchItem();
    // Each is put directly below the calendar item, so the one inserted last stands higher:
    // calendar, floating clocks, stopwatch.
    buildFloatingClockItem();
    // Stock items, and the notice that the quotes failed, give way to the optional items again.
    removeItemWithTag(stockFailedItemTag);
    removeStockMenuItems();
    // Removed whatever the option says, then built again if it is on, so the submenu is not
    // doubled.
    removeItemWithTag(screenEffectsItemTag);
    if (clockMenu && (settings.MenuItemFlags & MenuItemFlags::ScreenEffects))
        GlimmoraSubmenu(clockMenu, screenEffectsItemTag);
    BuildSubMenusURL(WebLinkList::MenuURL,
                     m_bundle.localizedString(u"Web Information"_s, u"Web Information"_s, stringsTable));
}

void TovanaMenu::removeCalMenuItem()
{
    removeItemWithTag(calendarItemTag);
}

// Rebuilds the calendar item from calState; a caller that changes the state must do so before this
// call.
void TovanaMenu::SetCalMenuItem()
{
    removeCalMenuItem();
    if (!clockMenu || !(settings.MenuItemFlags & MenuItemFlags::CalendarItem))
        return;
    auto* item = new QAction(calState == 1
                                 ? m_bundle.localizedString(u"CalendarH"_s, u"Hide Calendar..."_s, stringsTable)
                                 : m_bundle.localizedString(u"CalendarS"_s, u"Show Calendar..."_s, stringsTable),
                             clockMenu);
    tovana::setMenuTag(item, calendarItemTag);
    connect(item, &QAction::triggered, this, [this] { menuSelectedShowCal(); });
    // Placed below a fixed item, or at the end of the menu if there is none.
    insertAfter(item, tovana::itemWithTag(clockMenu, fixedItemTag));
}

void TovanaMenu::removeDateMenuItem()
{
    removeItemWithTag(dateItemTag);
}

// Made anew each time the menu opens normally, so the date is that of the moment of opening.
void TovanaMenu::UpdateDateMenuItem()
{
    removeDateMenuItem();
    // The date has an item just while the bar itself does not show it.
    if (!clockMenu || MenuBarFlags::showsDateInBar(settings.menuFlags))
        return;
    const QString title = tovana::CalendarFormat::describeInstant(services.clock.now(), zoneClock.zone(),
                                                                  settings.NSdateFormat, QLocale());
    auto* item = new QAction(title, clockMenu);
    // Disabled because it is there to be read, not chosen.
    item->setEnabled(false);
    tovana::setMenuTag(item, dateItemTag);
    // The list is taken after the old date item has gone, so the new one is put before the first
    // remaining item. In an empty menu the null pointer appends it.
    const QList<QAction*> items = clockMenu->actions();
    clockMenu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
}

void TovanaMenu::buildStopWatchItem()
{
    removeItemWithTag(stopWatchItemTag);
    if (!clockMenu || !(settings.MenuItemFlags & MenuItemFlags::StopwatchItem))
        return;
    auto* item = new QAction(m_bundle.localizedString(u"Show Stop Watch"_s, u"Show Stop Watch..."_s, stringsTable),
                             clockMenu);
    tovana::setMenuTag(item, stopWatchItemTag);
    connect(item, &QAction::triggered, this, [this] { menuSelectedShowStopWatch(); });
    QAction* anchor = tovana::itemWithTag(clockMenu, calendarItemTag);
    // Falls back to a fixed item when the calendar item is switched off.
    insertAfter(item, anchor ? anchor : tovana::itemWithTag(clockMenu, fixedItemTag));
}

// Chooses between two contents as the menu opens. With the option key down it returns early, and
// date, locations and clipboard items are not refreshed this time.
void TovanaMenu::menuNeedsUpdate()
{
    debugLine(u"menuNeedsUpdate"_s);
    if (OptionDown(services.keyboard)) {
        debugLine(u"menuNeedsUpdate - OptionDown"_s);
        // The stock quotes take the place of the optional items.
        UpdateStockMenuItems();
        return;
    }
    UpdateDateMenuItem();
    UpdateLocMenuItems();
    UpdateSnipvault();
}

void TovanaMenu::reloadLocListNow()
{
    // Both lists are emptied first, so a location file that cannot be loaded leaves none rather
    // than the old ones.
    LocationList.clear();
    shownLocations.clear();
    if (const std::optional<QVariantList> list = TovanaLocationTable::TovanaLoadLocationFile(m_bundle)) {
        for (const QVariant& record : *list) {
            LocationList << record.toList();
            // LocationList keeps every record, as the floating clocks are built from it, while
            // shownLocations holds just those meant for the menu.
            if (LocationRecord::isShownInMenu(LocationList.constLast()))
                shownLocations << LocationList.constLast();
        }
    }
    // Raised even when loading failed, since the lists were emptied. UpdateLocMenuItems passes the
    // number on with the rows.
    ++locationListVersion;
}

void TovanaMenu::RemoveLocMenuItems()
{
    locationRows->clear();
    if (!clockMenu)
        return;
    // There may be many rows with this tag. The loop ends because removeAction takes an item out
    // at once, although its deletion waits.
    while (QAction* item = tovana::itemWithTag(clockMenu, locationItemTag)) {
        clockMenu->removeAction(item);
        item->deleteLater();
    }
}

// Gathers font, colour, shadow and pixel ratio afresh at each call, so a changed setting reaches
// the next drawing.
LocationMenuSection::Style TovanaMenu::locationStyle(const QColor& color) const
{
    return {settings.LocFont, color, (settings.MenuItemFlags & MenuItemFlags::LocationShadow) != 0,
            devicePixelRatio()};
}

void TovanaMenu::UpdateLocMenuItems()
{
    // An update still pending is done before the rows are placed, and the mark is cleared so that
    // it runs once.
    if (needMenuUdate && clockMenu) {
        UpdateOptionItems();
        needMenuUdate = 0;
    }
    const int flags = settings.MenuItemFlags;
    // With the option off, rows from an earlier opening are removed as well.
    if (!(flags & MenuItemFlags::LocationItems) || !clockMenu) {
        RemoveLocMenuItems();
        return;
    }
    // Blue is the colour when none is stored.
    const QColor color = myGetColorFromDefaults(u"TextColorLoc"_s, QColor(0, 0, 255));
    const QString format = CopyAnnotateString(u"CustomLocTime"_s).value_or(u"%a %H:%M %z"_s);
    // One past "Warn me in"; without it, one past the date, which always
    // heads the menu.
    QAction* anchor = tovana::itemWithTag(clockMenu, warnMeInItemTag);
    if (!anchor)
        anchor = tovana::itemWithTag(clockMenu, dateItemTag);
    locationRows->show(clockMenu, anchor, shownLocations, locationListVersion, flags, services.clock.now(), format,
                       locationStyle(color));
}

// Draws one title into an item and returns the size the drawn title reports, not the size asked
// for.
double TovanaMenu::_updateLocImage(const QString& title, QAction* item, double size, const QColor& color)
{
    const auto drawn = std::make_shared<const LocationMenuSection::Title>(title, locationStyle(color), size);
    LocationMenuSection::showTitle(item, drawn);
    return drawn->size();
}

// Stores the query that menuSelectedTimeZone reads back when the item is chosen.
void TovanaMenu::MakeLookUpWeatherObj(QAction* item, const QVariantList& record)
{
    item->setData(LocationItems::weatherQuery(record));
}

void TovanaMenu::SetLocMenuItemToolTip(QAction* item, const QVariantList& record)
{
    const QString tip = LocationItems::toolTip(record, settings.MenuItemFlags);
    item->setToolTip(tip);
    // An item made of a widget shows that widget's own tool tip, so the text is set there too.
    // Other items are done after the line above.
    if (auto* action = qobject_cast<QWidgetAction*>(item))
        if (QWidget* widget = action->defaultWidget())
            widget->setToolTip(tip);
}

void TovanaMenu::menuSelectedTimeZone(QAction* item)
{
    // A null item or one without a query is logged and opens nothing.
    const QString query = item ? item->data().toString() : QString();
    logLine(u"weather at: %1"_s.arg(query));
    if (query.isEmpty())
        return;
    const QString site = CopyAnnotateString(u"WeatherSearchSite"_s).value_or(defaultWeatherSite);
    QUrl address = LocationItems::weatherAddress(site, query);
    // A stored site that gives no usable address is replaced by the default for this search; the
    // setting itself is not changed.
    if (!address.isValid()) {
        logLine(u"TovanaMenu: the weather site \"%1\" is no http or https address; using %2"_s.arg(
            site, defaultWeatherSite));
        address = LocationItems::weatherAddress(defaultWeatherSite, query);
    }
    const tovana::Status opened = services.desktop.openAddress(address);
    if (!opened)
        logLine(u"TovanaMenu: the weather search was not opened: %1"_s.arg(opened.error()));
}
