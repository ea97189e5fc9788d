/*
 * Holds a list table's rows as dictionaries and serves them to views through Qt's model interface.
 * The columns are fixed at construction, while their titles start as the identifiers and can be
 * changed. Each change to the rows is wrapped in the matching model signals, so views and
 * persistent indexes can follow it. Sorting is a single rearrangement: rows appended or edited
 * afterwards are not sorted into place.
 */
#include "SimpleSource.h"

#include "DeletableTableView.h"
#include "RowIndexDrag.h"
#include "RowOrder.h"

#include <QItemSelectionModel>

#include <algorithm>

SimpleSource::SimpleSource(const QStringList& columnIdentifiers, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columnIdentifiers), m_titles(columnIdentifiers)
{
}

void SimpleSource::setRows(const QList<QVariantMap>& rows)
{
    // A reset makes views drop their selection and persistent indexes, unlike the narrower signals
    // used for the other changes.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int SimpleSource::appendRow(const QVariantMap& row)
{
    const int index = int(m_rows.size());
    beginInsertRows({}, index, index);
    m_rows.append(row);
    endInsertRows();
    return index;
}

void SimpleSource::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_titles.size())
        return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Rows have no children, so a valid parent counts none.
int SimpleSource::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int SimpleSource::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant SimpleSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows.at(index.row()).value(m_columns.value(index.column()));
}

bool SimpleSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::EditRole)
        return false;
    // insert() adds the key when the row lacks it, so editing a cell of an empty row creates its
    // value.
    m_rows[index.row()].insert(m_columns.value(index.column()), value);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags SimpleSource::flags(const QModelIndex& index) const
{
    // The invalid index stands for the table outside its cells. Allowing drops there and not on
    // the cells makes a drop land between rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

QVariant SimpleSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles.value(section);
}

void SimpleSource::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const QList<qsizetype> sorted =
        sortedRowOrder(m_rows, {m_columns.at(column), order == Qt::DescendingOrder});
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<QVariantMap> rows;
    rows.reserve(m_rows.size());
    // The inverse of sorted, which gives the old row for each new position. With sorted {2, 0, 1},
    // newRowOf is {1, 2, 0}: old row 0 now stands at 1.
    QList<int> newRowOf(m_rows.size());
    for (qsizetype position = 0; position < sorted.size(); ++position) {
        rows.append(m_rows.at(sorted.at(position)));
        newRowOf[sorted.at(position)] = int(position);
    }
    m_rows = rows;
    // Read after layoutAboutToBeChanged, because selection models and views may create persistent
    // indexes in answer to it. A list taken earlier would miss those and leave them on the wrong
    // rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newRowOf.value(index.row()), index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SimpleSource::deleteSelectedRowsInTableView(DeletableTableView& table)
{
    QList<int> rows = table.selectedRows();
    if (rows.isEmpty())
        return;
    // The row numbers are already copied, so clearing the selection does not lose them.
    table.clearSelection();
    // From the bottom up, so the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
}

void SimpleSource::moveRowInTableView(DeletableTableView&, int from, int to)
{
    if (!RowIndexDrag::acceptsDrop(from, to, int(m_rows.size())))
        return;
    // beginMoveRows() takes the gap as numbered before the move, while QList::move() takes the
    // final index. Moving row 1 to gap 4 passes 4 here and 3 below.
    if (!beginMoveRows({}, from, from, {}, to))
        return;
    m_rows.move(from, RowIndexDrag::destination(from, to));
    endMoveRows();
}
