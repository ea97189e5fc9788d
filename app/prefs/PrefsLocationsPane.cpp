/*
 * Fills a preferences tab with an editable table of locations, a row of search controls and four
 * buttons, and keeps the locations file in step with the table. Edits, ticks, drags, deletions,
 * sorts and resets change m_model first and then pass through saveAndPost, which writes the list
 * and posts a notification. The add-location sheet takes another way: it appends through the
 * LocationListOwner interface, and runSheet gives it one callback that writes and one that
 * announces. The order of the rows is the stored order, so a sort rewrites the list and is not a
 * view over it.
 */
#include "PrefsLocationsPane.h"

#include "AppLog.h"
#include "MyAddressPanel.h"

#include "LocationRecord.h"
#include "NetworkAddresses.h"
#include "TovanaLocationTable.h"
#include "TovanaNotifications.h"

#include "bundle/Bundle.h"
#include "dialogs/AlertPanel.h"
#include "notify/DistributedNotificationCenter.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"
#include "text/FormatText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString ABSearchTypeKey = u"ABSearchType"_s;
const QString ABSearchStringKey = u"ABSearchString"_s;
// Holds a column identifier, not a position. A header click writes it, and a drag that moves a row
// removes it.
const QString SortOrderKey = u"SortOrder"_s;

} // namespace

// The controls are made as children of tab, not of the pane, so Qt deletes them with the tab. The
// pane keeps plain pointers to them and must go first.
PrefsLocationsPane::PrefsLocationsPane(const Tovana2Services& services, QWidget* tab, QWidget* window,
                                       std::function<void()> flipOffsets, QObject* parent)
    : QObject(parent), m_services(services), m_window(window), m_flipOffsets(std::move(flipOffsets)),
      m_tableServices{services.clock, services.keyRepeat, services.sound}, m_model(services.clock)
{
    // A list that cannot be loaded becomes an empty one, so the pane still opens, with no rows.
    const QVariantList loaded =
        TovanaLocationTable::TovanaLoadLocationFile(m_services.bundle, suite()).value_or(QVariantList());
    // The dialling codes fill an empty note from a country and back.
    const QString codes = m_services.bundle.pathForResource(u"CountryCode"_s, u"plist"_s);
    // An empty path is turned into a failed result, so a missing resource, a failed read and a
    // root that is not a list all end in the one log line below.
    if (const tovana::Result<QVariant> read = codes.isEmpty() ? tovana::Result<QVariant>::failure(u"missing"_s)
                                                              : tovana::PropertyList::readFile(codes);
        read && read->typeId() == QMetaType::QVariantList)
        m_model.setDialCodes(LocationTableModel::dialCodesFrom(read->toList()));
    else
        tovana::logLine(lcApp(), u"No dialling codes: the note and the country are not filled in"_s);
    m_model.setOffsetTitles(localized(u"* GMT"_s), localized(u"* LTD"_s));
    // Titles are matched by column identifier and not by position: "10" is the name of a column,
    // not its place. The offset heading has two forms and is given separately above.
    const struct {
        const char16_t* identifier;
        const char16_t* title;
    } titles[] = {{u"0", u"Note"},  {u"1", u"City"}, {u"2", u"State"},  {u"3", u"Country"},
                  {u"6", u"Zone"},  {u"10", u"Menu"}, {u"11", u"Float"}};
    for (const auto& title : titles)
        m_model.setColumnTitle(QString::fromUtf16(title.identifier), localized(QString::fromUtf16(title.title)));
    m_model.setLocations(loaded);
    // Works the offsets out once before the table is attached, so the first display has them.
    m_model.refreshComputedSlots();

    LocationTable = new DeletableTableView(m_tableServices, tab);
    LocationTable->setObjectName(u"LocationTable"_s);
    LocationTable->setModel(&m_model);
    // The table hands deletions and drops back to the pane through this pointer, which the
    // destructor clears.
    LocationTable->setDataSource(this);
    LocationTable->setRowsReorderable(true);
    // With Qt's own sorting on, the view would ask the model to sort whenever the indicator
    // changes, next to the sort that sortByColumn does itself.
    LocationTable->setSortingEnabled(false);
    LocationTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    LocationTable->setWordWrap(false);
    // Rows are 8 pixels taller than the font: a font 16 pixels high gives rows of 24.
    LocationTable->verticalHeader()->setDefaultSectionSize(LocationTable->fontMetrics().height() + 8);
    LocationTable->setMinimumSize(640, 240);
    QHeaderView* header = LocationTable->horizontalHeader();
    // The header emits sectionClicked for clickable sections only, and sorting hangs on that
    // signal.
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // One width for each of the model's columns. The loop runs to the model's count and not to the
    // array's, so a new column needs a width here too.
    const int widths[] = {110, 130, 60, 120, 64, 72, 48, 48};
    for (int column = 0; column < m_model.columnCount(); ++column)
        LocationTable->setColumnWidth(column, widths[column]);
    header->setStretchLastSection(true);

    SearchType = new QComboBox(tab);
    SearchType->setObjectName(u"SearchType"_s);
    // The position in this list is what ABSearchType stores, so the order is part of the saved
    // settings: 0 is First name and 3 is City. A field put in the middle would change what stored
    // numbers mean.
    for (const QString& field : {u"First name"_s, u"Last name"_s, u"Company"_s, u"City"_s, u"Country"_s})
        SearchType->addItem(localized(field));
    Search = new QLineEdit(tab);
    Search->setObjectName(u"Search"_s);
    Search->setPlaceholderText(localized(u"Find in the address book"_s));
    Search->setClearButtonEnabled(true);
    lookupButton = new QPushButton(localized(u"Look Up…"_s), tab);
    addButton = new QPushButton(localized(u"Add…"_s), tab);
    deleteButton = new QPushButton(localized(u"Delete"_s), tab);
    resetButton = new QPushButton(localized(u"Defaults…"_s), tab);
    lookupButton->setObjectName(u"lookupButton"_s);
    addButton->setObjectName(u"addButton"_s);
    deleteButton->setObjectName(u"deleteButton"_s);
    resetButton->setObjectName(u"resetButton"_s);
    // Qt makes push buttons in a dialog auto-default, and Return in the search field could then
    // press one of them besides starting the search.
    for (QPushButton* button : {lookupButton, addButton, deleteButton, resetButton})
        button->setAutoDefault(false);

    auto* controls = new QHBoxLayout;
    controls->addWidget(SearchType);
    controls->addWidget(Search, 1);
    controls->addWidget(lookupButton);
    controls->addSpacing(16);
    controls->addWidget(addButton);
    controls->addWidget(deleteButton);
    controls->addWidget(resetButton);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LocationTable, 1);
    layout->addLayout(controls);

    connect(&m_model, &LocationTableModel::locationsEdited, this, &PrefsLocationsPane::locationsEdited);
    connect(header, &QHeaderView::sectionClicked, this, &PrefsLocationsPane::tableViewDidClickTableColumn);
    connect(LocationTable, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click on a cell that is neither edited nor a box turns
        // the offsets round.
        const Qt::ItemFlags flags = m_model.flags(index);
        // m_flipOffsets may be empty, and calling an empty std::function throws.
        if (!(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) && m_flipOffsets)
            m_flipOffsets();
    });
    connect(Search, &QLineEdit::returnPressed, this, [this] { LookupPerson(true); });
    connect(lookupButton, &QPushButton::clicked, this, [this] { LookupPerson(false); });
    connect(addButton, &QPushButton::clicked, this, &PrefsLocationsPane::AddLocation);
    connect(deleteButton, &QPushButton::clicked, this, &PrefsLocationsPane::DelLocation);
    connect(resetButton, &QPushButton::clicked, this, &PrefsLocationsPane::ReloadDefaultLocations);

    // Has to come after SearchType is filled, because an index beyond its count falls back to the
    // first entry.
    RestoreABSearch();
}

PrefsLocationsPane::~PrefsLocationsPane()
{
    // The table belongs to the tab and lives on after the pane, so it must not keep a pointer to
    // it.
    if (LocationTable)
        LocationTable->setDataSource(nullptr);
    // The sheet was built on m_lookup. Deleting it here takes it down first, since members are
    // destroyed only after this body has run.
    delete m_sheet.data();
}

tovana::SettingsDomain& PrefsLocationsPane::suite() const { return m_services.settings.standard(); }

QString PrefsLocationsPane::localized(const QString& key) const { return m_services.bundle.localizedString(key); }

// Changes the display alone; nothing is written or announced. The flag itself is kept by
// PrefsMenuDelegate, whose GMTvsLTDToggle calls this.
void PrefsLocationsPane::showOffsetsFromGMT(bool fromGMT)
{
    m_model.setOffsetsFromGMT(fromGMT);
    tovana::debugLine(lcApp(), u"GMTvsLTDToggle exit"_s, 2);
}

// Writes without announcing, which is what runSheet needs. The offsets are refreshed even when the
// write has failed.
bool PrefsLocationsPane::save()
{
    // The list as the table showed it; the redraw after the change then
    // works the offsets out again for the next save, so a reset writes the
    // built-in list as it is.
    const bool saved = TovanaLocationTable::TovanaSaveLocationTable(m_model.propertyList(), m_services.clock);
    m_model.refreshComputedSlots();
    return saved;
}

bool PrefsLocationsPane::saveAndPost(const QString& name)
{
    const bool saved = save();
    // A failed announcement is only logged; the result speaks of the write alone.
    if (const tovana::Status posted = m_services.notifications.post(name); !posted)
        tovana::logLine(lcApp(), u"%1 is not announced: %2"_s.arg(name, posted.error()));
    return saved;
}

// The row is not used, because the whole list is written each time. Both ticks end by bringing the
// window to the front, while an edited cell returns before that.
void PrefsLocationsPane::locationsEdited(int, LocationTableModel::Change change)
{
    switch (change) {
    case LocationTableModel::Change::Edited:
        saveAndPost(TovanaLocationChangeNotification);
        return;
    case LocationTableModel::Change::ShownInMenu:
        // Announced too, so the clock's menu follows at once rather than
        // when the window closes.
        saveAndPost(TovanaLocationChangeNotification);
        break;
    case LocationTableModel::Change::ShownFloating:
        saveAndPost(TovanaFloatingClockPrefsChangeNotification);
        break;
    }
    m_window->raise();
    m_window->activateWindow();
}

// --- Selection ----------------------------------------------------------------

void PrefsLocationsPane::selectRow(int row)
{
    // Clearing comes before the range check, so a row out of range leaves nothing selected. An
    // empty table gets there through selectLastRow, which passes 0 - 1 = -1.
    LocationTable->clearSelection();
    if (row < 0 || row >= m_model.rowCount())
        return;
    const QModelIndex first = m_model.index(row, 0);
    LocationTable->selectionModel()->setCurrentIndex(first,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    LocationTable->scrollTo(first);
}

void PrefsLocationsPane::selectLastRow() { selectRow(m_model.rowCount() - 1); }

// --- Deleting, dragging, sorting --------------------------------------------

void PrefsLocationsPane::DelLocation() { deleteSelectedRowsInTableView(*LocationTable); }

void PrefsLocationsPane::deleteSelectedRowsInTableView(DeletableTableView& table)
{
    const QList<int> rows = table.selectedRows();
    if (rows.isEmpty())
        return;
    // The selection returns to this position after the removal. With ten rows and rows 3 and 5
    // deleted, eight remain and row 5 is selected, which was row 7 before. With the only row
    // deleted, qMin gives -1 and nothing is selected.
    const int remembered = rows.constLast();
    table.clearSelection();
    m_model.removeLocations(rows);
    selectRow(qMin(remembered, m_model.rowCount() - 1));
    saveAndPost(TovanaLocationChangeNotification);
}

void PrefsLocationsPane::moveRowInTableView(DeletableTableView&, int from, int to)
{
    // Once a row has been moved by hand the list no longer follows a column, so the stored sort
    // column is dropped. The list is saved and announced in either case.
    if (m_model.moveLocation(from, to))
        suite().remove(SortOrderKey);
    saveAndPost(TovanaLocationChangeNotification);
}

void PrefsLocationsPane::tableViewDidClickTableColumn(int column)
{
    suite().setValue(SortOrderKey, LocationTableModel::columnIdentifiers.value(column));
    LocationTable->setFocus(Qt::MouseFocusReason);
    sortByColumn(column);
}

void PrefsLocationsPane::sortByColumn(int column)
{
    if (column < 0 || column >= m_model.columnCount())
        return;
    // mSortingColumn starts at -1, so the first click counts as a new column. Clicks on columns 1,
    // 1 and 4 sort ascending, descending and ascending.
    if (column == mSortingColumn) {
        mSortDescending = !mSortDescending;
    } else {
        mSortDescending = false;
        mSortingKey = LocationTableModel::columnIdentifiers.value(column);
        mSortingColumn = column;
    }
    QHeaderView* header = LocationTable->horizontalHeader();
    header->setSortIndicatorShown(true);
    // The arrow is set from mSortDescending, so it shows the order applied here whatever the
    // header did by itself on the click.
    header->setSortIndicator(column, mSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    sortData();
}

void PrefsLocationsPane::sortData()
{
    // Until a column has been chosen there is nothing to sort by, and the list is not saved
    // either.
    if (mSortingKey.isEmpty())
        return;
    // The offsets are sorted as they are shown now.
    m_model.refreshComputedSlots();
    m_model.sortLocations(mSortingKey, mSortDescending);
    // Read after the sort, so the view scrolls to where the last selected row is now, or to the
    // top without a selection.
    const QList<int> selected = LocationTable->selectedRows();
    if (m_model.rowCount() > 0)
        LocationTable->scrollTo(m_model.index(selected.isEmpty() ? 0 : selected.constLast(), 0));
    saveAndPost(TovanaLocationChangeNotification);
}

// --- The built-in list --------------------------------------------------------

void PrefsLocationsPane::ReloadDefaultLocations()
{
    const tovana::AlertPanel::Alert alert{
        localized(u"Reset Tovana to default locations!"_s),
        localized(u"Reset Tovana to it's default locations list, and discard your current locations list?"_s),
        localized(u"OK"_s), localized(u"Cancel"_s), {}};
    // The answer arrives in a callback, and anything but the first button, OK, leaves the list
    // alone.
    m_services.alerts.show(alert, this, [this](tovana::AlertPanel::Answer answer) {
        if (answer != tovana::AlertPanel::Answer::First)
            return;
        tovana::debugLine(lcApp(), u"Default locations reset"_s);
        ReloadDefaultsLocations();
    });
}

void PrefsLocationsPane::ReloadDefaultsLocations()
{
    const std::optional<QVariantList> defaults = TovanaLocationTable::defaultLocations(m_services.bundle);
    if (!defaults) {
        tovana::logLine(lcApp(), u"No built-in locations list in %1: the locations stay as they are"_s.arg(
                                     m_services.bundle.bundlePath()));
        m_services.sound.systemBeep();
        return;
    }
    m_model.setLocations(*defaults);
    saveAndPost(TovanaLocationChangeNotification);
}

// --- The add-location sheet ----------------------------------------------------

MyAddressPanel& PrefsLocationsPane::addressSheet()
{
    // Built on first use and then kept. m_sheet is a QPointer, so a panel deleted elsewhere reads
    // as null and is built again together with its lookup.
    if (!m_sheet) {
        AddressLookup::Titles titles{localized(u"Choose a country"_s), localized(u"Choose a state"_s),
                                     localized(u"Choose a city"_s), {}};
        // Copied from the pop-up, so the sheet has the same fields in the same order and a stored
        // index means the same in both.
        for (int i = 0; i < SearchType->count(); ++i)
            titles.searchFields << SearchType->itemText(i);
        m_lookup = std::make_unique<AddressLookup>(m_services.addressBook, suite(), m_services.bundle,
                                                   m_services.clock, m_services.sound, *this, titles);
        // Read when the sheet is built, so a later change of this setting does not reach a sheet
        // that already exists.
        const QString help = networkAddress(suite(), NetworkAddressKey::TimeZoneHelpPage,
                                            NetworkAddressDefault::TimeZoneHelpPage);
        m_sheet = new MyAddressPanel(*m_lookup, m_services.desktop, help,
                                     [this](const QString& key) { return localized(key); }, m_window);
    }
    return *m_sheet;
}

void PrefsLocationsPane::AddLocation() { runSheet(true); }

void PrefsLocationsPane::LookupPerson(bool fromSearchField)
{
    // isVisibleTo asks whether the field would show if the window did, so it does not depend on
    // the window itself being visible.
    if (fromSearchField && !Search->isVisibleTo(m_window))
        return;
    runSheet(false);
}

void PrefsLocationsPane::runSheet(bool selectLast)
{
    // Stored before the sheet runs, because AddressLookup is handed the same settings domain. A
    // second request while the sheet is up stores the search and does no more.
    saveABSearchOption();
    MyAddressPanel& sheet = addressSheet();
    if (sheet.isVisible())
        return;
    const auto saved = [this] {
        if (save())
            return true;
        // The sheet stays up with what was added until the list is written.
        const tovana::AlertPanel::Alert alert{
            localized(u"Error writing file"_s),
            tovana::fillFormat(localized(u"Unable to write: %@\nLocations list not saved."_s),
                               {TovanaLocationTable::saveTarget()}),
            localized(u"OK"_s), {}, {}};
        m_services.alerts.showSheet(alert, m_sheet, this, [](tovana::AlertPanel::Answer) {});
        return false;
    };
    // The closing step posts directly and not through saveAndPost, since writing is the first
    // callback's work. The search controls are then set from whatever the settings hold by that
    // time.
    sheet.run(saved, [this, selectLast] {
        m_window->raise();
        m_window->activateWindow();
        RestoreABSearch();
        if (selectLast)
            selectLastRow();
        if (const tovana::Status posted = m_services.notifications.post(TovanaLocationChangeNotification); !posted)
            tovana::logLine(lcApp(), u"The locations are not announced: %1"_s.arg(posted.error()));
    });
}

void PrefsLocationsPane::appendLocation(const QVariantList& record)
{
    // Changes the model only. The new location reaches the file when the sheet calls the saving
    // callback from runSheet.
    m_model.appendLocation(record);
    selectLastRow();
}

// --- The search settings -------------------------------------------------------

void PrefsLocationsPane::RestoreABSearch()
{
    if (const std::optional<QString> text = suite().string(ABSearchStringKey))
        Search->setText(*text);
    // An absent or unknown type selects the first entry: with five fields, a stored 7 gives 0. The
    // range is checked on the 64-bit value, before the cast, so a huge number cannot wrap round
    // into a valid index.
    const qint64 type = suite().integer(ABSearchTypeKey).value_or(0);
    SearchType->setCurrentIndex(type >= 0 && type < SearchType->count() ? int(type) : 0);
}

void PrefsLocationsPane::saveABSearchOption()
{
    // Sets the values without flushing them; the flush comes with whatever is saved next.
    suite().setValue(ABSearchTypeKey, qint64(SearchType->currentIndex()));
    suite().setValue(ABSearchStringKey, Search->text());
}
