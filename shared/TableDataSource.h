#pragma once

class DeletableTableView;

// What a table's controller answers for a DeletableTableView beyond what its
// model shows: the rows to delete, and (for tables whose rows the user
// reorders) where a dragged row goes. The list editors' controllers are
// their tables' data sources; SimpleSource is one for plain tables.
class TableDataSource {
public:
    virtual ~TableDataSource() = default;

    // Removes the rows selected in table. The table asks only with at least
    // one row selected (the Delete keys); an editor's Delete button calls it
    // the same way.
    virtual void deleteSelectedRowsInTableView(DeletableTableView& table) = 0;

    // A row dragged within the table ("Row Index", see RowIndexDrag) is to
    // move from row `from` to stand before the row now at `to` (0 to the row
    // count). Only called for drops the rules accept, and only on tables
    // that were made reorderable. Does nothing unless overridden.
    virtual void moveRowInTableView(DeletableTableView& table, int from, int to);

protected:
    TableDataSource() = default;
    TableDataSource(const TableDataSource&) = default;
    TableDataSource& operator=(const TableDataSource&) = default;
};
