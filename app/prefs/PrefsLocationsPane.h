#pragma once

#include "AddressLookup.h"
#include "LocationTableModel.h"
#include "Tovana2Services.h"

#include "DeletableTableView.h"
#include "TableDataSource.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class MyAddressPanel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tovana {
class SettingsDomain;
} // namespace tovana

// The world-clock locations tab of the menu-bar preferences: the user's
// locations as a table (edited, ticked for the clock menu and the floating
// clocks, dragged, sorted by a header click, deleted, reset to the built-in
// list) and the add-location sheet over the address book and the system's
// zones. Every change is written to the locations file at once and then
// announced: "TovanaFloatingClockPrefsChangeNotification" for the floating
// tick, "TovanaLocationChangeNotification" for everything else, so the
// running clock reloads the list.
//
// The list is read once, when the pane is made; changes others make to the
// file while it exists are not read back.
//
// Main thread only; the services and the tab must outlive it.
class PrefsLocationsPane : public QObject, public TableDataSource, public LocationListOwner {
    Q_OBJECT

public:
    // tab: the widget the pane fills; window: the preferences window the
    // sheet and alerts sit on; flipOffsets: the table's double click, which
    // switches between offsets from GMT and from local time.
    PrefsLocationsPane(const Tovana2Services& services, QWidget* tab, QWidget* window,
                       std::function<void()> flipOffsets, QObject* parent = nullptr);
    ~PrefsLocationsPane() override;

    LocationTableModel& model() { return m_model; }

    // Offsets from GMT or from local time, with the header to match.
    void showOffsetsFromGMT(bool fromGMT);

    // Asks, then resets to the built-in list.
    void ReloadDefaultLocations();
    // Resets without asking. Without a built-in list nothing changes (a log
    // line and a beep), so the user's file is never replaced by nothing.
    void ReloadDefaultsLocations();

    // The add-location sheet: with every location of its search, or to look
    // up a person; after it closes the list is saved and announced.
    // fromSearchField: Return in the search field, which only acts while the
    // locations tab is showing.
    void AddLocation();
    void LookupPerson(bool fromSearchField);
    void DelLocation();
    MyAddressPanel& addressSheet();

    // The search settings to the controls and back.
    void RestoreABSearch();
    void saveABSearchOption();

    // Sorting by a column: a header click stores "SortOrder" and sorts; the
    // same column again turns the order round. The sorted order is saved.
    void tableViewDidClickTableColumn(int column);
    void sortByColumn(int column);
    void sortData();

    // TableDataSource: the Delete keys and Delete button, and a drop.
    void deleteSelectedRowsInTableView(DeletableTableView& table) override;
    void moveRowInTableView(DeletableTableView& table, int from, int to) override;

    // LocationListOwner, for the sheet.
    const QList<QVariantList>& locations() const override { return m_model.locations(); }
    void appendLocation(const QVariantList& record) override;

    // The pane's controls.
    DeletableTableView* LocationTable;
    QLineEdit* Search;
    QComboBox* SearchType;
    QPushButton* lookupButton;
    QPushButton* addButton;
    QPushButton* deleteButton;
    QPushButton* resetButton;

private:
    tovana::SettingsDomain& suite() const;
    QString localized(const QString& key) const;
    void locationsEdited(int row, LocationTableModel::Change change);
    // Writes the list, then announces it under name (even when the write
    // failed: the file then holds what it held, and the reload shows that).
    // Answers whether the write succeeded.
    bool saveAndPost(const QString& name);
    bool save();
    void runSheet(bool selectLast);
    void selectRow(int row);
    void selectLastRow();

    Tovana2Services m_services;
    QWidget* m_window;
    std::function<void()> m_flipOffsets;
    TableServices m_tableServices;
    LocationTableModel m_model;
    std::unique_ptr<AddressLookup> m_lookup;
    QPointer<MyAddressPanel> m_sheet;
    QString mSortingKey;
    int mSortingColumn = -1;
    bool mSortDescending = false;
};
