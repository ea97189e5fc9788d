// The calendar window's toolbar (its prepared items, the copies the toolbar
// places, their validation) and the month grid's context menu.

#include "MyCal.h"

#include "CalendarLog.h"
#include "CalendarPopupButton.h"
#include "PrefsCalDelegate.h"
#include "myCalView.h"

#include "ToolbarItemDictionary.h"
#include "bundle/Bundle.h"
#include "text/FormatText.h"

#include <QIcon>
#include <QMenu>

using namespace Qt::StringLiterals;

// Pairs a month count with a layout tag. The two numbers agree up to four and part ways after
// that, as {6, 5} and {12, 6} show, so neither can stand in for the other.
const QList<MyCal::LayoutEntry>& MyCal::layoutEntries()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid for callers that loop over it.
    static const QList<LayoutEntry> entries{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 5}, {12, 6}};
    return entries;
}

// Asks the bundle for the name as svg, then png, then tif and takes the first path found, so a
// vector picture wins over a bitmap of the same name.
QIcon MyCal::toolbarImage(const QString& name) const
{
    // A missing picture leaves the item without one.
    for (const QString& type : {u"svg"_s, u"png"_s, u"tif"_s}) {
        const QString path = m_services.bundle.pathForResource(name, type);
        if (!path.isEmpty())
            return QIcon(path);
    }
    return {};
}

// Appends one action per layout entry to whatever the menu already holds; the caller sets
// separators around them. Choosing one hands the entry's tag, not its month count, to
// SetCalLayout.
void MyCal::makeLayoutMenu(QMenu* menu)
{
    for (const LayoutEntry& entry : layoutEntries()) {
        QAction* item = menu->addAction(tovana::fillFormat(L(u"%d month"_s), {entry.months}));
        // The tag is stored in the action as well as in its handler, so code that holds only the
        // QAction can tell which layout it stands for.
        item->setData(entry.tag);
        connect(item, &QAction::triggered, this, [this, tag = entry.tag] { SetCalLayout(tag); });
    }
}

// Prepares the toolbar's items and then creates the toolbar. The order matters:
// toolbarItemForIdentifier answers from toolbarItems and m_itemActions, and until both are filled
// it has nothing to copy or no handler to connect.
void MyCal::myAddToolBarItems()
{
    toolbarItems = new ToolbarItemDictionary(this);

    // The menu has no parent widget; the member owns it, and the toolbar items only borrow it.
    m_dayPositionMenu = std::make_unique<QMenu>(u"DayPosition"_s);
    const QString positions[] = {L(u"Left"_s), L(u"Center"_s), L(u"Right"_s)};
    // The tags 0, 1 and 2 stand for left, center and right, and they follow the same order as the
    // positions here and the pictures in dayPictures.
    for (int tag = 0; tag < 3; ++tag) {
        QAction* entry = m_dayPositionMenu->addAction(positions[tag]);
        entry->setData(tag);
        connect(entry, &QAction::triggered, this, [this, tag] { myDayPosition(tag); });
    }

    // One row for each toolbar item. A row has either a view or an image name; the rows with a
    // view leave the action empty, because the popup itself handles the choice. Label and tip are
    // string keys, translated in the loop below.
    struct Prepared {
        QString identifier;
        QString label;
        QString tip;
        QString image;
        QWidget* view;
        QMenu* menu;
        std::function<void(ToolbarItem*)> action;
    };
    static const QString dayPictures[] = {u"DayPosition"_s, u"DayPositionC"_s, u"DayPositionR"_s};
    // Pictures that depend on an option are picked from m_options as it stands now. The day
    // position is clamped before it indexes the array, so a stored 5 shows the picture of position
    // 2. Handlers that take a sender receive the item that was clicked.
    const Prepared prepared[] = {
        {u"Month Layout"_s, u"Month Layout"_s, u"Tip: Month Layout"_s, {}, oLayoutMonth.get(),
         oLayoutMonth->itemMenu(), {}},
        {u"ChangeMonth"_s, u"Change Month"_s, u"Tip: Change Month"_s, {}, oMenuMonth.get(), oMenuMonth->itemMenu(), {}},
        {u"DayPosition"_s, u"Day position"_s, u"Tip: Change Day position (Left, Center, or Right)"_s,
         dayPictures[qBound(0, m_options.dayPosition, 2)], nullptr, m_dayPositionMenu.get(),
         [this](ToolbarItem* sender) { ToggleDayPosition(sender); }},
        {u"Month Offset"_s, u"Month Offset"_s, u"Tip: Offset by one month"_s, u"ForwardMonth"_s, nullptr, nullptr,
         [this](ToolbarItem*) { ToggleOffsetMonth(); }},
        {u"Today"_s, u"Today"_s, u"Tip: Today"_s, u"Today"_s, nullptr, nullptr, [this](ToolbarItem*) { Today(); }},
        {u"CalPrefs"_s, u"Calendar Preferences"_s, u"Tip: Show Calendar Preference"_s, u"TovanaCal"_s, nullptr,
         nullptr, [this](ToolbarItem*) { showCalPrefs(); }},
        {u"NextMonth"_s, u"Next"_s, u"Tip: Next Month"_s, u"NextMonth"_s, nullptr, nullptr,
         [this](ToolbarItem*) { NextMonth(); }},
        {u"PrevMonth"_s, u"Previous"_s, u"Tip: Previous Month"_s, u"PrevMonth"_s, nullptr, nullptr,
         [this](ToolbarItem*) { PrevMonth(); }},
        {u"ImageLayout"_s, u"Layouts"_s, u"Tip: Cycle through Layouts (image under, above calendar, etc)"_s,
         u"ImageLayout"_s, nullptr, nullptr, [this](ToolbarItem*) { ToggleImageStyle(); }},
        {u"ImageScale"_s, u"Image Scale"_s, u"Tip: Toggles Image Scaling (Scale to Fit / Stretch to fit)"_s,
         u"ImageScale"_s, nullptr, nullptr, [this](ToolbarItem*) { ToggleImageScale(); }},
        {u"Birthday"_s, u"Birthday"_s, u"Tip: Toggles display of AddressBook's birthdays on/off"_s,
         m_options.showAddressBDays ? u"Birthday"_s : u"BirthdayX"_s, nullptr, nullptr,
         [this](ToolbarItem* sender) { ToggleBirthdays(sender); }},
        {u"DropShadow"_s, u"Drop Shadow"_s, u"Tip: Toggles Drop Shadow on/off"_s,
         m_options.dropShadow == 1 ? u"DropShadow"_s : u"DropShadowX"_s, nullptr, nullptr,
         [this](ToolbarItem* sender) { ToggleDropShadow(sender); }},
    };
    for (const Prepared& entry : prepared) {
        ToolbarItemDescription description;
        description.identifier = entry.identifier;
        description.label = L(entry.label);
        description.paletteLabel = description.label;
        description.toolTip = L(entry.tip);
        description.target = this;
        // Only rows without a view get a picture; for the others the shared view set below is the
        // content.
        if (!entry.view) {
            description.setContent = &ToolbarItem::setImage;
            description.content = toolbarImage(entry.image);
        }
        description.action = entry.action;
        ToolbarItem* item = addToolbarItem(*toolbarItems, description);
        if (entry.view)
            item->setSharedView(entry.view);
        if (entry.menu) {
            // Text-only toolbars show the popups' menus as submenus under the label.
            auto* form = new QAction(description.label, item);
            // QAction::setMenu does not take ownership, so the popups and m_dayPositionMenu must
            // live as long as the items that show their menus.
            form->setMenu(entry.menu);
            item->setMenuFormRepresentation(form);
        }
        // Kept by identifier because the items placed in the toolbar are copies, and
        // toolbarItemForIdentifier connects each copy to its handler through this map.
        if (entry.action)
            m_itemActions.insert(entry.identifier, entry.action);
    }

    // The controller passes itself in to answer for the items, so everything the item callbacks
    // read has to be ready here.
    m_toolbar = new WindowToolbar(toolbarIdentifier, *this, m_window.get());
    m_toolbar->setAllowsUserCustomization(true);
    m_toolbar->setDisplayMode(WindowToolbar::DisplayMode::IconOnly);
    // Print is a standard item without a prepared entry, so its click arrives through this signal
    // and not through m_itemActions.
    connect(m_toolbar, &WindowToolbar::printItemTriggered, this, [this] { printDocument(); });
    m_toolbar->setAutosavesConfiguration(m_services.suite);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
}

// The initial order of the toolbar. An identifier listed here also has to be in the allowed list,
// and one of the calendar's own needs a prepared item too, since toolbarItemForIdentifier returns
// null without it.
QStringList MyCal::toolbarDefaultItemIdentifiers() const
{
    return {u"PrevMonth"_s,
            u"ChangeMonth"_s,
            u"NextMonth"_s,
            u"Today"_s,
            WindowToolbar::separatorIdentifier,
            u"Birthday"_s,
            WindowToolbar::separatorIdentifier,
            u"DropShadow"_s,
            u"DayPosition"_s,
            u"Month Layout"_s,
            u"Month Offset"_s,
            u"ImageLayout"_s,
            u"ImageScale"_s,
            WindowToolbar::separatorIdentifier,
            WindowToolbar::printIdentifier,
            WindowToolbar::spaceIdentifier,
            u"CalPrefs"_s,
            WindowToolbar::customizeIdentifier};
}

// Everything the user may place: the default set plus the flexible space.
QStringList MyCal::toolbarAllowedItemIdentifiers() const
{
    return {u"ChangeMonth"_s,
            u"PrevMonth"_s,
            u"NextMonth"_s,
            u"Today"_s,
            u"Birthday"_s,
            u"DropShadow"_s,
            u"DayPosition"_s,
            u"ImageLayout"_s,
            u"ImageScale"_s,
            u"Month Layout"_s,
            u"Month Offset"_s,
            WindowToolbar::separatorIdentifier,
            WindowToolbar::flexibleSpaceIdentifier,
            WindowToolbar::spaceIdentifier,
            u"CalPrefs"_s,
            WindowToolbar::printIdentifier,
            WindowToolbar::customizeIdentifier};
}

// Makes a fresh item from the prepared one, leaving the prepared item untouched so that it can be
// copied again. The parent owns the result. An identifier with no prepared item, or a call before
// the items are prepared, gives null.
ToolbarItem* MyCal::toolbarItemForIdentifier(const QString& identifier, QObject* parent)
{
    const ToolbarItem* prepared = toolbarItems ? toolbarItems->item(identifier) : nullptr;
    if (!prepared)
        return nullptr;
    auto* item = new ToolbarItem(identifier, parent);
    item->setLabel(prepared->label());
    item->setPaletteLabel(prepared->paletteLabel());
    // The view is shared, not duplicated. Fixing its minimum and maximum to the present size keeps
    // the toolbar's layout from stretching or squeezing it.
    if (QWidget* view = prepared->view()) {
        item->setSharedView(view);
        view->setMinimumSize(view->rect().size());
        view->setMaximumSize(view->rect().size());
    } else {
        item->setIcon(prepared->icon());
    }
    item->setToolTip(prepared->toolTip());
    item->setTarget(prepared->target());
    // The handler is copied into the connection and called with the placed copy, so
    // ToggleDayPosition, ToggleBirthdays and ToggleDropShadow get the visible item as sender and
    // not the prepared one.
    if (const auto action = m_itemActions.find(identifier); action != m_itemActions.end())
        connect(item, &QAction::triggered, this, [item, run = *action] { run(item); });
    // Each copy gets its own action, owned by the copy, while the menu behind it stays the shared
    // one.
    if (const QAction* form = prepared->menuFormRepresentation()) {
        auto* copy = new QAction(form->text(), item);
        copy->setMenu(form->menu());
        item->setMenuFormRepresentation(copy);
    }
    return item;
}

// Completes standard items just before they are placed. An icon that is already there is kept; the
// bundle's picture only fills a gap.
void MyCal::toolbarWillAddItem(ToolbarItem& item)
{
    // The desktop's icon theme may have none for the standard items.
    if (item.icon().isNull() && item.identifier() == WindowToolbar::customizeIdentifier)
        item.setIcon(toolbarImage(u"Customize"_s));
    if (item.identifier() != WindowToolbar::printIdentifier)
        return;
    if (item.icon().isNull())
        item.setIcon(toolbarImage(u"Print"_s));
    item.setToolTip(L(u"Tip: Print your Calendar"_s));
    item.setTarget(this);
}

// Items are disabled while the calendar window is not the active one. Month Offset is also
// disabled at layout tag 1, the single month; the other items depend on the window alone.
bool MyCal::validateToolbarItem(const ToolbarItem& item) const
{
    if (!m_window || !m_window->isActiveWindow())
        return false;
    if (item.identifier() == u"Month Offset"_s)
        return m_options.packed.layoutTag != 1;
    return true;
}

void MyCal::myCustomizeToolBar()
{
    // The toolbar exists only after myAddToolBarItems; before that the call does nothing.
    if (m_toolbar)
        m_toolbar->runCustomizationPalette();
}

void MyCal::showCalPrefs()
{
    tovana::debugLine(lcCalendar(), u"showCalPrefs"_s);
    m_services.preferences.showPanel();
}

// Builds the menu once; later right clicks only pop it up again. The menu is a child of oCalImage
// and is deleted with it.
void MyCal::myAddContextualMenu()
{
    QWidget* window = m_window.get();
    m_contextMenu = new QMenu(L(u"Year"_s), oCalImage);
    // Translates the key, connects the slot with this controller as context and, where a key
    // sequence is given, shows it beside the text.
    const auto add = [this](QMenu* menu, const QString& key, auto slot, const QKeySequence& keys = {}) {
        QAction* item = menu->addAction(L(key));
        connect(item, &QAction::triggered, this, slot);
        if (!keys.isEmpty()) {
            // The window's keys do the work; the menu only shows them.
            item->setShortcut(keys);
            item->setShortcutContext(Qt::WidgetShortcut);
            // Some platforms hide shortcuts in context menus by default, so each one has to ask to
            // be shown.
            item->setShortcutVisibleInContextMenu(true);
        }
        return item;
    };

    // The argument is a step in years: -1 and 1 serve the previous and next year below, and 0
    // stands for today.
    add(m_contextMenu, u"Today"_s, [this] { YearSelected(0); }, QKeySequence(Qt::Key_Home));
    m_contextMenu->addSeparator();

    QMenu* style = m_contextMenu->addMenu(L(u"Calendar Style"_s));
    add(style, u"Toggle Show AddressBook's birthdays"_s, [this] { ToggleBirthdays(); });
    add(style, u"Cycle through Layouts"_s, [this] { ToggleImageStyle(); });
    add(style, u"Toggle Day Positions"_s, [this] { ToggleDayPosition(); });
    add(style, u"Toggle Show Special Days"_s, [this] { ToggleSpecialDay(); });
    add(style, u"Toggle Offset one month"_s, [this] { ToggleOffsetMonth(); });
    add(style, u"Toggle Image Scaling"_s, [this] { ToggleImageScale(); });
    add(style, u"Rotate Window Layer"_s, [this] { ToggleFloat(); }, QKeySequence(Qt::Key_F8));
    style->addSeparator();
    makeLayoutMenu(style);
    // For window type 3 the entry is left out, together with its separator.
    if (m_windowType != 3) {
        style->addSeparator();
        add(style, u"Customize ToolBar"_s, [this] { myCustomizeToolBar(); });
    }

    QMenu* print = m_contextMenu->addMenu(L(u"Print"_s));
    add(print, u"Print"_s, [this] { MyPrint(); });
    add(print, u"Print 4 months"_s, [this] { MyPrint2x2(); });
    add(print, u"Print 6 months"_s, [this] { MyPrint2x3(); });
    m_contextMenu->addSeparator();

    add(m_contextMenu, u"Previous Year"_s, [this] { YearSelected(-1); });
    add(m_contextMenu, u"Previous Month"_s, [this] { PrevMonth(); });
    add(m_contextMenu, u"Next Year"_s, [this] { YearSelected(1); });
    add(m_contextMenu, u"Next Month"_s, [this] { NextMonth(); });
    m_contextMenu->addSeparator();
    add(m_contextMenu, u"Hide Calendar (F11)"_s, [window] { window->hide(); }, QKeySequence(Qt::Key_F11));
    add(m_contextMenu, u"Miniaturize in Dock (F10)"_s, [window] { window->showMinimized(); },
        QKeySequence(Qt::Key_F10));

    // With this policy Qt emits the signal instead of calling the widget's own context menu
    // handler. The signal's point is in widget coordinates, while popup expects screen
    // coordinates, hence the mapping.
    oCalImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(oCalImage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& where) { m_contextMenu->popup(oCalImage->mapToGlobal(where)); });
}
