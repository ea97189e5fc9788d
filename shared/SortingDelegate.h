#pragma once

#include "TableDelegate.h"
#include "TypeaheadDelegate.h"

#include <QString>

class TypeaheadTableView;

// A list table sorted by the column whose header the user clicked: the
// first click on a column sorts it ascending, each further click on it
// turns the order round; the header shows the order. The selected rows stay
// selected through every sort, and the last of them is scrolled into view.
// What the user types selects the first row, in the sort column, that the
// typed text does not sort after (the last row when it sorts after all).
//
// The table must show rows (a SimpleSource); both must outlive this.
class SortingDelegate : public TableDelegate, public TypeaheadDelegate {
    Q_OBJECT

public:
    SortingDelegate(DeletableTableView& table, SimpleSource& rows, QObject* parent = nullptr);
    ~SortingDelegate() override;

    // Once the table is set up: sorts by the first column on the next pass
    // of the event loop.
    void awakeFromNib();

    // A header click: the table takes the focus and sorts by column.
    void tableViewDidClickTableColumn(int column);
    // The same column again turns the order round; another one sorts it
    // ascending.
    void sortByColumn(int column);
    // Sorts the rows as the sort column and direction say.
    void sortData();

    // The sort column's identifier, its number (-1 before the first sort),
    // and the direction.
    QString sortingKey() const { return mSortingKey; }
    int sortingColumn() const { return mSortingColumn; }
    bool sortsDescending() const { return mSortDescending; }

    void typeAheadString(const QString& typed, TypeaheadTableView& table) override;

private:
    QString mSortingKey;
    int mSortingColumn = -1;
    bool mSortDescending = false;
};
