// The clock menu's stock quotes (the Option menu) and its web-link submenus.

#include "TovanaMenu.h"

#include "MenuItemFlags.h"
#include "MenuRowClick.h"
#include "StockMenuItems.h"
#include "StockRefresher.h"
#include "ClockSuiteSettings.h"

#include "NetworkAddresses.h"
#include "TovanaLoadFonts.h"

#include "MenuClockLog.h"
#include "menubar/MenuItemTag.h"
#include "time/Clock.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWidgetAction>

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;
using namespace SuiteSettings;
using tovana::SettingsDomain;

namespace {

// A stock row: its image, then its text, in the menu's text colour.
class StockItemLabel final : public QWidget {
public:
    StockItemLabel(QAction* item, QImage image, QString text)
        : m_item(item), m_image(std::move(image)), m_text(std::move(text))
    {
        // These margins count twice: sizeHint() adds them around the content, and contentsRect()
        // keeps the painting inside them.
        setContentsMargins(20, 1, 12, 1);
        setMouseTracking(true);
    }

    QSize sizeHint() const override
    {
        // Sizes are in device-independent units: a 200 by 32 pixel image with ratio 2 counts as
        // 100 by 16. With a text 40 wide the row is 100 + 8 + 40 plus the side margins 20 + 12, so
        // 180.
        const QSize image = (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
        const int text = m_text.isEmpty() ? 0 : 8 + fontMetrics().horizontalAdvance(m_text);
        return QSize(image.width() + text, std::max(image.height(), fontMetrics().height())).grownBy(contentsMargins());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (underMouse())
            painter.fillRect(rect(), palette().highlight());
        const QRect inside = contentsRect();
        const QSizeF image = QSizeF(m_image.size()) / m_image.devicePixelRatio();
        // The image is centred vertically: 16 high in a content area of 20, it starts 2 below the
        // top.
        painter.drawImage(QPointF(inside.left(), inside.top() + (inside.height() - image.height()) / 2), m_image);
        if (!m_text.isEmpty()) {
            painter.setPen(palette().color(underMouse() ? QPalette::HighlightedText : QPalette::WindowText));
            painter.drawText(QRect(inside.left() + int(image.width()) + 8, inside.top(), inside.width(), inside.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, m_text);
        }
    }
    // paintEvent() picks its colours from underMouse(), so the row must be repainted when the
    // pointer enters and when it leaves.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* event) override { chooseMenuRow(*this, *event, m_item); }

private:
    // The action owns this widget as its default widget; the guarded pointer turns null if the
    // action is destroyed first.
    QPointer<QAction> m_item;
    QImage m_image;
    QString m_text;
};

// item's place in menu, or -1.
int indexOf(QMenu* menu, const QAction* item)
{
    return item ? int(menu->actions().indexOf(const_cast<QAction*>(item))) : -1;
}

// Puts item before the one now at index. An index outside the list, including the -1 of indexOf(),
// gives insertAction() a null position, which appends.
void insertAt(QMenu* menu, int index, QAction* item)
{
    const QList<QAction*> items = menu->actions();
    menu->insertAction(index >= 0 && index < items.size() ? items.at(index) : nullptr, item);
}

// Takes item out of menu and deletes it later (it may be the item being
// chosen); a submenu's item goes with its submenu, which owns it.
void removeFromMenu(QMenu* menu, QAction* item)
{
    if (!item)
        return;
    // Detaching takes effect at once although the deletion waits for the event loop, so positions
    // looked up after this call are already right.
    if (menu)
        menu->removeAction(item);
    // Deleting the submenu deletes its menuAction() too, so the item must not be deleted
    // separately.
    if (QMenu* submenu = item->menu(); submenu && submenu->menuAction() == item)
        submenu->deleteLater();
    else
        item->deleteLater();
}

} // namespace

// Creates the refresher and ties the failure item to its two signals: started removes the item and
// remembers its place, finished puts one back if the query failed. An item removed from index 4
// returns to index 4.
void TovanaMenu::setUpStocks()
{
    stocks = new StockRefresher(
        {services.http, services.reachability, suiteDomain(), services.notifications, services.clock}, services.clock,
        this);
    connect(stocks, &StockRefresher::started, this, [this] {
        // The failure item goes while the query runs, and comes back where it
        // was when it fails again.
        if (!clockMenu)
            return;
        if (QAction* failed = tovana::itemWithTag(clockMenu, stockFailedItemTag)) {
            stockFailurePosition = indexOf(clockMenu, failed);
            removeFromMenu(clockMenu, failed);
        } else {
            // With no failure item to take the place from, a new one goes second in the menu.
            stockFailurePosition = 1;
        }
    });
    connect(stocks, &StockRefresher::finished, this, [this](bool succeeded) {
        // The tag check keeps a further failure from adding a second item.
        if (succeeded || !clockMenu || tovana::itemWithTag(clockMenu, stockFailedItemTag))
            return;
        auto* item = new QAction(
            m_bundle.localizedString(u"Last stock query failed"_s, u"Last stock query failed"_s, stringsTable),
            clockMenu);
        tovana::setMenuTag(item, stockFailedItemTag);
        // Choosing the failure item tries the query again.
        connect(item, &QAction::triggered, this, [this] { RefreshStockNow(); });
        insertAt(clockMenu, stockFailurePosition, item);
    });
}

void TovanaMenu::LoadStockProfolioPrefs()
{
    SettingsDomain& suite = suiteDomain();
    suite.synchronise();
    // If no font can be loaded, aStockFont keeps its present value.
    if (const std::optional<QFont> font = TovanaLoadFonts::TovanaLoadFont(
            suite, StockDisplayKey::Font, StockDisplaySettings::defaultFontSize, StockDisplaySettings::defaultFontName))
        aStockFont = *font;
    StockTimerChange();
}

void TovanaMenu::StockTimerChange()
{
    // Without a refresher there is nothing to set. The period is read from the settings on each
    // call, so a later call still picks up the stored value.
    if (!stocks)
        return;
    stocks->setPeriod(StockDisplaySettings::read(suiteDomain()).refreshMinutes);
}

void TovanaMenu::LoadStockProfolio()
{
    SettingsDomain& suite = suiteDomain();
    stockData = TovanaStockTools::LoadStockProfolio(suite);
    debugLine(u"stockData = %1 stocks"_s.arg(stockData->size()));
    // The query is built from the list just loaded, so stockData has to be replaced first.
    stockQuery = TovanaStockTools::BuildStockQuery(*stockData, stockQuoteSite(suite));
    debugLine(u"stockQuery = %1"_s.arg(stockQuery.text()));
    // An Option menu that shows the stocks shows the new quotes at once,
    // without asking for them again.
    if (stockItemsShown && clockMenu && clockMenu->isVisible())
        buildStockItems(false);
}

void TovanaMenu::RefreshStock()
{
    if (!stocks)
        return;
    // The cause follows from whether a timer is set, not from who asked: choosing the refresh item
    // while a timer is set also counts as Timer.
    if (!stocks->refresh(stocks->hasTimer() ? StockRefresher::Cause::Timer : StockRefresher::Cause::OnDemand))
        debugLine(u"A stock refresh is still running"_s);
}

void TovanaMenu::RefreshStockNow() { RefreshStock(); }

void TovanaMenu::MergeNewData(const QList<QVariantMap>& rows)
{
    // Without a loaded portfolio the merge starts from an empty list, and stockData holds a value
    // from then on.
    stockData = TovanaStockTools::mergeStockQuotes(stockData.value_or(QList<StockRecord>()), rows);
}

void TovanaMenu::removeStockMenuItems()
{
    // The guarded pointers are null for items already destroyed, and removeFromMenu() skips those.
    for (const QPointer<QAction>& item : std::as_const(stockItems))
        removeFromMenu(clockMenu, item);
    stockItems.clear();
    removeFromMenu(clockMenu, onlineTraders);
    // The submenu is merely scheduled for deletion, so the pointer is cleared now to keep a later
    // call from using it again.
    onlineTraders = nullptr;
    stockItemsShown = false;
}

void TovanaMenu::UpdateStockMenuItems() { buildStockItems(true); }

// Changes the clock menu to its stock form: takes out the earlier stock items and several other
// sections, then inserts the checked stocks, the refresh item and the traders submenu one after
// another. With refreshWithoutTimer, quotes are also requested if no timer does so.
void TovanaMenu::buildStockItems(bool refreshWithoutTimer)
{
    debugLine(u"UpdateStockMenuItems... "_s);
    needMenuUdate = 1;
    if (!clockMenu || !stocks)
        return;
    QMenu* menu = clockMenu;

    // Clearing the previous stock items first lets this method run repeatedly without doubling
    // them.
    removeStockMenuItems();
    RemoveLocMenuItems();
    removeDateMenuItem();
    removeCalMenuItem();
    RemoveSnipvaultMenu();
    for (const int tag : {screenEffectsItemTag, stopWatchItemTag, floatingClocksItemTag})
        removeItemWithTag(tag);
    removeFromMenu(menu, webInformation);
    webInformation = nullptr;
    // Set after removeStockMenuItems(), which resets it; LoadStockProfolio() relies on it to
    // decide whether to rebuild an open menu.
    stockItemsShown = true;

    // A refresh takes the failure item away as it starts, so it starts
    // before the items find their place.
    if (!stockData)
        logLine(u"no stocks listed"_s);
    else if (!stocks->hasTimer() && refreshWithoutTimer)
        RefreshStock();

    QAction* anchor = tovana::itemWithTag(menu, stockFailedItemTag);
    if (!anchor)
        anchor = tovana::itemWithTag(menu, warnMeInItemTag);
    // The items start right below the anchor, or at the top without one. With the anchor at 3, two
    // stocks and a refresh item take 4, 5 and 6, and the traders submenu gets 7.
    int at = anchor ? indexOf(menu, anchor) + 1 : 0;
    const auto place = [&](QAction* item) {
        insertAt(menu, at++, item);
        // Each placed item is recorded so that removeStockMenuItems() can find it again; the
        // traders submenu is kept in onlineTraders instead.
        stockItems << item;
    };

    if (stockData) {
        const QList<StockRecord> shown = StockMenuItems::checkedStocks(*stockData);
        if (!shown.isEmpty()) {
            SettingsDomain& suite = suiteDomain();
            StockDisplaySettings colours;
            StockDisplaySettings::readColours(suite, colours);
            const StockMenuItems::Style style{aStockFont, colours.itemColour, colours.upColour, colours.downColour,
                                              devicePixelRatio()};
            // Measured over all the shown stocks together, so that one set of columns serves every
            // row's image.
            const StockMenuItems::Columns columns = StockMenuItems::measure(shown, aStockFont);
            const int valueColumn = StockDisplaySettings::read(suite).valueColumn;
            const QString pageSite = stockQuotePageSite(suite);
            for (const StockRecord& record : shown) {
                auto* item = new QWidgetAction(menu);
                const QString text = StockMenuItems::itemText(record, valueColumn);
                // The label widget paints the row, so this text supplies the accessible name set
                // below.
                item->setText(StockMenuItems::spokenText(record) + (text.isEmpty() ? QString() : u"  "_s + text));
                item->setDefaultWidget(new StockItemLabel(item, StockMenuItems::image(record, columns, style), text));
                item->defaultWidget()->setAccessibleName(item->text());
                item->setData(TovanaStockTools::stockQuotePageAddress(pageSite, stockText(record, StockKey::Symbol)));
                tovana::setMenuTag(item, stockItemTag);
                // The item is both sender and captured pointer, so the connection ends with it and
                // the lambda cannot run on a deleted item.
                connect(item, &QAction::triggered, this, [this, item] { menuSelectedURL(item); });
                place(item);
            }
        }
    }

    if (stocks->hasTimer()) {
        // The time is written into the title here and stays as it is until the items are built
        // again.
        const QString title = StockMenuItems::refreshTitle(
            m_bundle.localizedString(u"Refresh @ %@"_s, u"Refresh @ %@"_s, stringsTable), stocks->nextRefresh(),
            services.clock.systemTimeZone(), QLocale());
        auto* item = new QAction(title, menu);
        tovana::setMenuTag(item, stockItemTag);
        connect(item, &QAction::triggered, this, [this] { RefreshStockNow(); });
        place(item);
    }

    onlineTraders = BuildStockSubMenu(WebLinkList::StocksURL, menu, at,
                                      m_bundle.localizedString(u"Online Traders"_s, u"Online Traders"_s, stringsTable));
}

void TovanaMenu::BuildSubMenusURL(const QString& listName, const QString& title)
{
    if (!clockMenu)
        return;
    // The old submenu goes before any position is looked up, since removing it shifts the items
    // below. It also goes when the web links are switched off.
    removeFromMenu(clockMenu, webInformation);
    webInformation = nullptr;
    if (!(settings.MenuItemFlags & MenuItemFlags::WebLinks))
        return;
    // The submenu goes just below the fixed item, or else takes the calendar item's place and
    // pushes that down. With neither present, -1 appends it.
    int at = indexOf(clockMenu, tovana::itemWithTag(clockMenu, fixedItemTag));
    if (at >= 0)
        ++at;
    else
        at = indexOf(clockMenu, tovana::itemWithTag(clockMenu, calendarItemTag));
    webInformation = BuildStockSubMenu(listName, clockMenu, at, title);
}

QAction* TovanaMenu::BuildStockSubMenu(const QString& listName, QMenu* menu, int index, const QString& title)
{
    const QString path = WebLinkList::findListFile(listName, {&m_bundle});
    const WebLinkList::Read read =
        path.isEmpty() ? WebLinkList::Read{} : WebLinkList::readList(path);
    if (read.state != tovana::StoredFile::State::Good) {
        logLine(u"Error reading: %1 - %2%3"_s.arg(listName, path, read.reason.isEmpty() ? QString() : u" ("_s + read.reason + u')'));
        // Callers store this null as it is, since removeFromMenu() accepts it.
        return nullptr;
    }
    QMenu* submenu = myBuildSubMenus(menu, WebLinkList::menuEntries(read.rows), index, title);
    // Added after the links and outside the recursion, so it ends the top submenu and does not
    // appear in the folders.
    QAction* edit = submenu->addAction(m_bundle.localizedString(u"Edit Web URL..."_s, u"Edit Web URL..."_s, stringsTable));
    tovana::setMenuTag(edit, editWebLinksItemTag);
    edit->setData(path);
    connect(edit, &QAction::triggered, this, [this, listName] { menuSelectedEditURL(listName); });
    // Returns the action rather than the menu, because removeFromMenu() takes the action and
    // deletes the submenu through it.
    return submenu->menuAction();
}

// Builds one menu level and calls itself for each folder. Every submenu is a child of the menu
// above it, so deleting the top one deletes the whole tree.
QMenu* TovanaMenu::myBuildSubMenus(QMenu* menu, const QList<WebLinkList::MenuEntry>& entries, int index,
                                   const QString& title)
{
    auto* submenu = new QMenu(title, menu);
    QAction* item = submenu->menuAction();
    tovana::setMenuTag(item, webLinksItemTag);
    insertAt(menu, index, item);
    for (const WebLinkList::MenuEntry& entry : entries) {
        if (entry.kind == WebLinkList::RowKind::Folder)
            myBuildSubMenus(submenu, entry.children, int(submenu->actions().size()), entry.title);
        else
            addURLMenuItem(entry, submenu);
    }
    return submenu;
}

// Adds a separator or a link; folders are handled by myBuildSubMenus(). A link's address travels
// in the item's data, since menuSelectedURL() is handed just the item.
void TovanaMenu::addURLMenuItem(const WebLinkList::MenuEntry& entry, QMenu* menu)
{
    if (entry.kind == WebLinkList::RowKind::Separator) {
        tovana::setMenuTag(menu->addSeparator(), webLinkItemTag);
        return;
    }
    QAction* item = menu->addAction(entry.title);
    tovana::setMenuTag(item, webLinkItemTag);
    item->setData(entry.address);
    connect(item, &QAction::triggered, this, [this, item] { menuSelectedURL(item); });
}
