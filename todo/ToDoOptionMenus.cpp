// The to-do window's option menus and toolbar: the options popup with its
// sort, column, option, icon and calendar submenus, their check marks, and
// the toolbar's items.
#include "todoWinController.h"

#include "DeletableOutlineView.h"
#include "ToDoCalendarActions.h"
#include "ToDoColumns.h"
#include "ToDoDocument.h"
#include "ToDoLog.h"
#include "ToDoPictures.h"
#include "ToolbarItemDictionary.h"
#include "VeskMenu.h"

#include "myCalView.h"

#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// What an item of the options menu does, beside its tag (the action's data).
enum class Kind { Sort, Column, Option, Icon, Calendar };
// The dynamic property that holds an action's Kind. The tag alone is not enough, since the numbers
// repeat between kinds: 2 is By Priority among the sorts and Group by Calendar among the options.
const char* const kindProperty = "todoMenuKind";

QAction* addTagged(QMenu* menu, const QString& title, int tag, Kind kind)
{
    QAction* action = menu->addAction(title);
    action->setData(tag);
    action->setProperty(kindProperty, int(kind));
    action->setCheckable(true);
    return action;
}

// An action that addTagged() did not make, such as a separator or Save As, has no such property
// and gives none.
std::optional<Kind> kindOf(const QAction* action)
{
    const QVariant kind = action->property(kindProperty);
    return kind.isValid() ? std::optional<Kind>(Kind(kind.toInt())) : std::nullopt;
}

bool isCalendarGroup(const TreeNode* node)
{
    const TovanaNodeData* data = toDoData(node);
    return data && data->isGroup() && data->isCalendar();
}

} // namespace

// Builds the menus once; the sort, column, option and calendar ticks and the two file lists are
// brought up to date by aboutToShow handlers. SetupToolBarItems() hands m_prefsMenu to the options
// button, so this has to run before it.
void todoWinController::setupMenus()
{
    m_prefsMenu = new QMenu(u"Options"_s, m_window);
    m_prefsMenu->setObjectName(u"PrefsMenu"_s);

    QMenu* sort = m_prefsMenu->addMenu(u"Sort"_s);
    // Tags 1 to 4 are the sort types themselves: validateMenu() compares them with the document's
    // sortType(). Qt flips a checkable action's tick before triggered() arrives, and the next
    // opening sets it from the real state.
    for (const auto& [title, tag] : {std::pair{u"By Name"_s, 1}, {u"By Priority"_s, 2}, {u"By Sequence"_s, 3},
                                     {u"By URL"_s, 4}})
        connect(addTagged(sort, title, tag, Kind::Sort), &QAction::triggered, this, [this, tag] { sortData(tag); });

    QMenu* columns = m_prefsMenu->addMenu(u"Columns"_s);
    for (const auto& [title, tag] : {std::pair{u"Priority"_s, 8}, {u"Done Box"_s, 9}, {u"URL"_s, 10},
                                     {u"Completed Date"_s, 11}, {u"Status"_s, 12}, {u"Sequence"_s, 7}})
        connect(addTagged(columns, title, tag, Kind::Column), &QAction::triggered, this,
                [this, tag] { HideShowColumns(tag); });

    m_prefsMenu->addSeparator();
    // Each tag here needs a case in showPreferences() and an arm in the Option part of
    // validateMenu(). Without the first the choice does nothing; without the second its tick shows
    // the state of another option.
    for (const auto& [title, tag] :
         {std::pair{u"Group by Calendar"_s, 2}, {u"Show Completed Items"_s, 3}, {u"Hide When Inactive"_s, 4},
          {u"Show Column Headers"_s, 31}, {u"Details Follow the Selection"_s, 32}})
        connect(addTagged(m_prefsMenu, title, tag, Kind::Option), &QAction::triggered, this,
                [this, tag] { showPreferences(tag); });

    m_prefsMenu->addSeparator();
    m_iconMenu = MakeICONMenu();
    QAction* icons = m_prefsMenu->addMenu(m_iconMenu);
    icons->setData(iconMenuTag);

    QMenu* calendar = m_prefsMenu->addMenu(u"Calendar"_s);
    calendar->menuAction()->setData(calendarMenuTag);
    // Calendar choices and their ticks both belong to m_calendar: VeskPrefOptions() receives the
    // tag, and its validateMenu() runs when the submenu opens.
    const auto calendarItem = [this, calendar](const QString& title, int tag) {
        QAction* action = addTagged(calendar, title, tag, Kind::Calendar);
        connect(action, &QAction::triggered, this, [this, tag] { m_calendar->VeskPrefOptions(tag); });
        return action;
    };
    calendarItem(u"Open in Calendar Program"_s, 5)->setCheckable(false);
    calendarItem(u"Calendar Library"_s, 6)->setCheckable(false);
    calendar->addSeparator();
    calendarItem(u"Week Numbers"_s, 11);
    calendarItem(u"Cell Frame"_s, 12);
    calendarItem(u"Grid"_s, 18);
    calendar->addSeparator();
    calendarItem(u"Weeks Start on Sunday"_s, 13);
    calendarItem(u"Weeks Start on Monday"_s, 14);
    calendarItem(u"Weeks Start on Saturday"_s, 15);
    calendar->addSeparator();
    calendarItem(u"One Month"_s, 16);
    calendarItem(u"Two Months"_s, 17);
    calendar->addSeparator();
    calendarItem(u"No Picture"_s, 100);
    calendarItem(u"Mint"_s, 101);
    calendarItem(u"Ladybug"_s, 102);
    calendar->addSeparator();
    QMenu* files = calendar->addMenu(u"Calendars"_s);
    // Rebuilt at each opening, so the entries follow the document's present list. clear() also
    // deletes the old actions, and their connections go with them.
    connect(files, &QMenu::aboutToShow, this, [this, files] {
        files->clear();
        for (const CalendarInfo& info : m_document->calInfo()) {
            QAction* action = files->addAction(info.name.isEmpty() ? info.path : info.name);
            action->setData(20);
            const QString path = info.path;
            connect(action, &QAction::triggered, this, [this, path] { m_calendar->openCalendarFile(path); });
        }
        if (files->isEmpty())
            files->addAction(u"No Calendars"_s)->setEnabled(false);
    });
    connect(calendar, &QMenu::aboutToShow, this, [this, calendar] { m_calendar->validateMenu(*calendar); });
    // With this policy Qt emits customContextMenuRequested() instead of calling the widget's own
    // handler. The position is in the view's coordinates, so it is mapped to the screen; popup()
    // also emits aboutToShow(), which refreshes the ticks here too.
    m_calView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_calView, &QWidget::customContextMenuRequested, this,
            [this, calendar](const QPoint& at) { calendar->popup(m_calView->mapToGlobal(at)); });

    m_prefsMenu->addSeparator();
    connect(m_prefsMenu->addAction(u"New List"_s), &QAction::triggered, m_document, &ToDoDocument::newTodoList);
    connect(m_prefsMenu->addAction(u"Open…"_s), &QAction::triggered, m_document, &ToDoDocument::vCalOpen);
    QMenu* recent = m_prefsMenu->addMenu(u"Open Recent"_s);
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        // From the list alone: a file is looked at when it is chosen, so a
        // folder on a slow or lost mount cannot hold the menu up.
        for (const QString& path : m_document->recentFiles().paths()) {
            // Shows the name without its folder and last suffix, work.old for work.old.ics, so two
            // files can look alike; the tooltip text keeps the full path.
            QAction* action = recent->addAction(QFileInfo(path).completeBaseName());
            action->setToolTip(path);
            connect(action, &QAction::triggered, m_document, [this, path] { m_document->openRecent(path); });
        }
        if (!recent->isEmpty())
            recent->addSeparator();
        connect(recent->addAction(u"Clear Menu"_s), &QAction::triggered, m_document,
                [this] { m_document->recentFiles().clearRecent(); });
    });
    connect(m_prefsMenu->addAction(u"Save As…"_s), &QAction::triggered, m_document, &ToDoDocument::SaveAsCalList);
    connect(m_prefsMenu->addAction(u"Print…"_s), &QAction::triggered, this, &todoWinController::printDocument);

    // The icon and calendar menus are left out: switchICON() keeps the icon ticks, and m_calendar
    // validates its own.
    for (QMenu* menu : {m_prefsMenu, sort, columns})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(*menu); });
}

QMenu* todoWinController::MakeICONMenu()
{
    auto* menu = new QMenu(u"Menu ICON"_s, m_prefsMenu);
    for (int tag = 0; tag < ToDoIcons::count; ++tag) {
        QAction* action = addTagged(menu, QString(), tag, Kind::Icon);
        action->setIcon(QIcon(QPixmap::fromImage(m_icons[tag])));
        // The entries have no title, so they would be blank where the platform hides menu icons.
        action->setIconVisibleInMenu(true);
        action->setToolTip(ToDoIcons::resourceName(tag));
        action->setChecked(tag == m_prefs.PrefsICON);
        connect(action, &QAction::triggered, this, [this, tag] { switchICON(tag); });
    }
    return menu;
}

// Makes the entries behave like radio buttons, though each is an independent checkable action.
// Going from icon 2 to 5, Qt ticks 5 but leaves 2 ticked, and the loop clears 2.
void todoWinController::switchICON(int tag)
{
    // Qt has already unticked the entry that was clicked, so its tick has to be put back; nothing
    // is stored.
    if (tag == m_prefs.PrefsICON) {
        // Keeps the tick where it was.
        for (QAction* action : m_iconMenu->actions())
            action->setChecked(action->data().toInt() == tag);
        return;
    }
    for (QAction* action : m_iconMenu->actions())
        action->setChecked(action->data().toInt() == tag);
    // m_extra may be null, and the range test guards the index into m_icons. The width is in
    // device-independent units: an image 44 pixels wide with a device pixel ratio of 2 gives 22.
    if (m_extra && tag >= 0 && tag < ToDoIcons::count) {
        m_extra->setImage(m_icons[tag]);
        m_extra->SetViewWidth(m_icons[tag].deviceIndependentSize().width());
    }
    m_prefs.PrefsICON = tag;
    WritePrefs();
}

// Flips one option, stores the flags and then applies the effects that need more than the stored
// bit. An unknown tag returns before anything is changed.
void todoWinController::showPreferences(int tag)
{
    int bit = 0;
    switch (tag) {
    case 2: bit = ToDoFlags::groupByCalendar; break;
    case 3: bit = ToDoFlags::showCompleted; break;
    case 4: bit = ToDoFlags::hideWhenInactive; break;
    case 31: bit = ToDoFlags::columnHeaders; break;
    case 32: bit = ToDoFlags::drawerFollowsSelection; break;
    default: return;
    }
    // Exclusive or toggles only this bit: with flags 5 and bit 4 the result is 1, and a second
    // call gives 5 again.
    const int flags = m_prefs.PrefsFlag ^ bit;
    updatePrefs(flags);
    switch (tag) {
    case 2:
        m_document->reloadCalendar();
        m_model->reload();
        break;
    case 3: tovana::debugLine(lcToDo(), u"kShowCompleted %1"_s.arg(flags & ToDoFlags::showCompleted ? 1 : 0)); break;
    case 31: showColumnHeaders(flags & ToDoFlags::columnHeaders); break;
    default: break;
    }
}

// Sets the ticks of the menu about to open from the preferences and the document, which overrides
// whatever Qt toggled on the last click. Only the menu's direct actions are visited, so a submenu
// needs its own call.
void todoWinController::validateMenu(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        const int tag = action->data().toInt();
        if (tag < 0 && action->menu()) {
            action->setChecked(false);
            continue;
        }
        // An action without data also reads as tag 0, which is a real icon tag, so the kind
        // decides and not the tag.
        const std::optional<Kind> kind = kindOf(action);
        if (!kind)
            continue;
        switch (*kind) {
        // A sort type outside 1 to 4, such as 0 for no sort, leaves all four unticked.
        case Kind::Sort: action->setChecked(tag >= 1 && tag <= 4 && m_document->sortType() == tag); break;
        case Kind::Column:
            if (const std::optional<int> bit = ToDoColumn::bitForMenuTag(tag))
                action->setChecked(m_prefs.PrefsFlag & *bit);
            break;
        case Kind::Option: {
            const int bit = tag == 2    ? ToDoFlags::groupByCalendar
                            : tag == 3  ? ToDoFlags::showCompleted
                            : tag == 4  ? ToDoFlags::hideWhenInactive
                            : tag == 31 ? ToDoFlags::columnHeaders
                                        : ToDoFlags::drawerFollowsSelection;
            action->setChecked(m_prefs.PrefsFlag & bit);
            break;
        }
        case Kind::Icon: action->setChecked(tag == m_prefs.PrefsICON); break;
        case Kind::Calendar: break;
        }
    }
}

bool todoWinController::deleteEnabled() const
{
    const QList<TreeNodePtr> selection = selectedNodes();
    return !selection.isEmpty() && !isCalendarGroup(selection.constFirst().get());
}

// Registers one prototype per button in m_toolbarItems and its function in m_toolbarActions, both
// under the same identifier. The prototypes are not placed in the toolbar themselves:
// toolbarItemForIdentifier() makes a new item from one each time it is called.
void todoWinController::SetupToolBarItems()
{
    m_toolbarItems = new ToolbarItemDictionary(this);
    const auto label = [this](const QString& key) {
        return m_bundle.localizedString(key, key, u"LocalizableVesk"_s);
    };
    struct Prototype {
        QString identifier;
        QString label;
        QString picture;
        QString tip;
        std::function<void()> action;
    };
    const Prototype prototypes[] = {
        {u"Today"_s, label(u"Today"_s), u"Today"_s, label(u"Tip: Today"_s), [this] { Today(); }},
        {u"Next"_s, label(u"Next"_s), u"forward"_s, label(u"Tip: Next Month"_s), [this] { nextMonth(); }},
        {u"Prev"_s, label(u"Prev"_s), u"back"_s, label(u"Tip: Previous Month"_s), [this] { prevMonth(); }},
        {u"Calculator"_s, label(u"Calculator"_s), u"Calculator"_s, label(u"Tip: Start Tovana Calculator"_s),
         [this] { TovanaCalculator(); }},
        {u"Help"_s, label(u"Help"_s), u"HelpIcon"_s, label(u"Tip: Show Help"_s), [this] { TovanaHelp(); }},
        {u"Delete"_s, label(u"Delete"_s), u"ToDo_Remove"_s, u"Delete selected to do item(s)"_s,
         [this] { deleteSelections(); }},
        {u"Add"_s, label(u"Add"_s), u"ToDo_Add"_s, u"Add new To do item"_s, [this] { addLeaf(); }},
        {u"Details"_s, label(u"Details"_s), u"Details"_s, u"Show details of selected To Do item"_s,
         [this] { toggleDrawer(); }},
    };
    for (const Prototype& prototype : prototypes) {
        ToolbarItemDescription description;
        description.identifier = prototype.identifier;
        description.label = prototype.label;
        description.paletteLabel = prototype.label;
        description.toolTip = prototype.tip;
        description.target = this;
        description.setContent = &ToolbarItem::setImage;
        description.content = QIcon(QPixmap::fromImage(loadToDoPicture(m_bundle, prototype.picture)));
        addToolbarItem(*m_toolbarItems, description);
        m_toolbarActions.insert(prototype.identifier, prototype.action);
    }

    // The options popup stands in the toolbar; in a text-only toolbar its
    // menu, without the popup's own title item, under "Preferences".
    m_prefsPopUp = new QToolButton(m_window);
    m_prefsPopUp->setObjectName(u"PrefsPopUpMenu"_s);
    m_prefsPopUp->setText(u"Options"_s);
    m_prefsPopUp->setToolTip(u"Set preferences for to do and to do's calendar"_s);
    m_prefsPopUp->setMenu(m_prefsMenu);
    // InstantPopup opens the menu on a plain click, so the button needs no action of its own.
    m_prefsPopUp->setPopupMode(QToolButton::InstantPopup);
    m_prefsPopUp->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_prefsPopUp->adjustSize();
    ToolbarItemDescription preferences;
    preferences.identifier = u"Preferences"_s;
    preferences.paletteLabel = u"Preferences"_s;
    preferences.toolTip = m_prefsPopUp->toolTip();
    preferences.target = this;
    ToolbarItem* item = addToolbarItem(*m_toolbarItems, preferences);
    item->setSharedView(m_prefsPopUp);
    auto* form = new QAction(u"Preferences"_s, item);
    form->setMenu(m_prefsMenu);
    item->setMenuFormRepresentation(form);

    // Comes after the prototypes are registered, since toolbarItemForIdentifier() returns null for
    // an identifier that is not there yet.
    m_toolbar->setAllowsUserCustomization(true);
    m_toolbar->setDisplayMode(WindowToolbar::DisplayMode::IconAndLabel);
    connect(m_toolbar, &WindowToolbar::printItemTriggered, this, [this] { printDocument(); });
    m_toolbar->setAutosavesConfiguration(m_services.suiteSettings);
    validateToolbar();
}

// Each identifier here is also in the allowed list; Prev, Today, Next and the plain space are
// allowed but not placed by default.
QStringList todoWinController::toolbarDefaultItemIdentifiers() const
{
    return {u"Delete"_s,
            u"Add"_s,
            u"Details"_s,
            WindowToolbar::printIdentifier,
            u"Help"_s,
            WindowToolbar::flexibleSpaceIdentifier,
            u"Calculator"_s,
            WindowToolbar::flexibleSpaceIdentifier,
            WindowToolbar::separatorIdentifier,
            u"Preferences"_s,
            WindowToolbar::customizeIdentifier};
}

QStringList todoWinController::toolbarAllowedItemIdentifiers() const
{
    return {u"Prev"_s,
            u"Today"_s,
            u"Next"_s,
            u"Calculator"_s,
            u"Help"_s,
            u"Delete"_s,
            u"Add"_s,
            u"Details"_s,
            u"Preferences"_s,
            WindowToolbar::flexibleSpaceIdentifier,
            WindowToolbar::separatorIdentifier,
            WindowToolbar::spaceIdentifier,
            WindowToolbar::printIdentifier,
            WindowToolbar::customizeIdentifier};
}

// Builds a fresh item from the prototype and gives it the parent passed in. An identifier without
// a prototype, or a call before SetupToolBarItems(), gives null.
ToolbarItem* todoWinController::toolbarItemForIdentifier(const QString& identifier, QObject* parent)
{
    const ToolbarItem* prototype = m_toolbarItems ? m_toolbarItems->item(identifier) : nullptr;
    if (!prototype)
        return nullptr;
    auto* item = new ToolbarItem(identifier, parent);
    item->setLabel(prototype->label());
    item->setPaletteLabel(prototype->paletteLabel());
    if (QWidget* view = prototype->view()) {
        // The widget itself is shared and not copied. Equal minimum and maximum sizes fix it at
        // its size hint.
        item->setSharedView(view);
        view->setMinimumSize(view->sizeHint());
        view->setMaximumSize(view->sizeHint());
    } else {
        item->setIcon(prototype->icon());
    }
    item->setToolTip(prototype->toolTip());
    item->setTarget(prototype->target());
    // The function is copied into the connection, so it does not depend on the iterator or the map
    // entry.
    if (const auto action = m_toolbarActions.find(identifier); action != m_toolbarActions.end())
        connect(item, &QAction::triggered, this, [run = *action] { run(); });
    if (const QAction* form = prototype->menuFormRepresentation()) {
        // The action belongs to the new item, while its menu stays the shared one.
        auto* copy = new QAction(form->text(), item);
        copy->setMenu(form->menu());
        item->setMenuFormRepresentation(copy);
    }
    return item;
}

// Completes the Print item, for which SetupToolBarItems() registers no prototype; other items pass
// through unchanged. An icon it already has is kept.
void todoWinController::toolbarWillAddItem(ToolbarItem& item)
{
    if (item.identifier() != WindowToolbar::printIdentifier)
        return;
    if (item.icon().isNull())
        item.setIcon(QIcon(QPixmap::fromImage(loadToDoPicture(m_bundle, u"Print"_s))));
    item.setToolTip(u"Print the list"_s);
    item.setTarget(this);
}

// An inactive window leaves only Preferences enabled, whatever is selected; in an active one
// Delete depends on the selection and the rest are on.
bool todoWinController::validateToolbarItem(const ToolbarItem& item) const
{
    if (!m_window->isActiveWindow())
        return item.identifier() == u"Preferences"_s;
    if (item.identifier() == u"Delete"_s)
        return deleteEnabled();
    return true;
}

ToolbarItem* todoWinController::toolbarItem(const QString& identifier) const
{
    return m_toolbar ? m_toolbar->item(identifier) : nullptr;
}

void todoWinController::validateToolbar()
{
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
}
