/*
 * Appends a row to the source and opens its first cell for editing. The table must show this very
 * source, since the index made from the rows is handed to the table's selection, scroll and edit
 * calls.
 */
#include "TableDelegate.h"

#include "DeletableTableView.h"
#include "SimpleSource.h"

#include <QItemSelectionModel>

TableDelegate::TableDelegate(DeletableTableView& table, SimpleSource& rows, QObject* parent)
    : QObject(parent), m_table(table), m_rows(rows)
{
}

void TableDelegate::doAdd()
{
    const int row = m_rows.appendRow();
    const QModelIndex first = m_rows.index(row, 0);
    m_table.selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table.scrollTo(first);
    m_table.edit(first);
}
