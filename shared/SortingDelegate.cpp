/*
 * Sorts a table by header clicks and finds rows by typed text. A click, or the queued first sort,
 * goes to sortByColumn, which updates column, key and direction, then the header's arrow, and last
 * has sortData reorder the rows through the source. The type-ahead search reads the same sort
 * column, so it does nothing until a first sort has set one. The constructor registers this object
 * as the table's type-ahead delegate, and the destructor withdraws it.
 */
#include "SortingDelegate.h"

#include "DeletableTableView.h"
#include "SharedLog.h"
#include "SimpleSource.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

using namespace Qt::StringLiterals;

SortingDelegate::SortingDelegate(DeletableTableView& table, SimpleSource& rows, QObject* parent)
    : TableDelegate(table, rows, parent)
{
    QHeaderView* header = table.horizontalHeader();
    header->setSectionsClickable(true);
    // The view sorts nothing itself; this delegate decides.
    table.setSortingEnabled(false);
    connect(header, &QHeaderView::sectionClicked, this, &SortingDelegate::tableViewDidClickTableColumn);
    table.setTypeaheadDelegate(this);
}

SortingDelegate::~SortingDelegate()
{
    // Another delegate may have been set since, and that one must stay.
    if (table().typeaheadDelegate() == this)
        table().setTypeaheadDelegate(nullptr);
}

void SortingDelegate::awakeFromNib()
{
    // With this as the context object, the queued sort is dropped if the delegate is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { sortByColumn(0); });
}

void SortingDelegate::tableViewDidClickTableColumn(int column)
{
    tovana::logLine(lcShared(), u"tableView click"_s);
    table().setFocus(Qt::MouseFocusReason);
    sortByColumn(column);
}

void SortingDelegate::sortByColumn(int column)
{
    if (column < 0 || column >= rows().columnCount())
        return;
    // From the initial -1, sortByColumn(0) sorts ascending, a second sortByColumn(0) descending,
    // and sortByColumn(2) ascending again.
    if (column == mSortingColumn) {
        mSortDescending = !mSortDescending;
    } else {
        mSortDescending = false;
        mSortingKey = rows().columnIdentifier(column);
        mSortingColumn = column;
    }
    QHeaderView* header = table().horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, mSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    sortData();
}

void SortingDelegate::sortData()
{
    if (mSortingColumn < 0)
        return;
    rows().sort(mSortingColumn, mSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const QList<int> selected = table().selectedRows();
    if (!selected.isEmpty())
        table().scrollTo(rows().index(selected.constLast(), 0));
}

void SortingDelegate::typeAheadString(const QString& typed, TypeaheadTableView& view)
{
    if (mSortingColumn < 0)
        return;
    const int count = rows().rowCount();
    if (count == 0)
        return;
    // The walk assumes the ascending order.
    int row = 0;
    while (row < count
           && QString::compare(typed, rows().data(rows().index(row, mSortingColumn)).toString(), Qt::CaseInsensitive) > 0)
        ++row;
    // No row stopped the walk: of 5 rows, row is 5 here and becomes 4, the last.
    if (row == count)
        row = count - 1;
    const QModelIndex found = rows().index(row, 0);
    view.selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.scrollTo(found);
}
