#pragma once

#include <QObject>

class DeletableTableView;
class SimpleSource;

// The controller of a list table and its rows, for the editors' Add
// buttons. Both must outlive it.
class TableDelegate : public QObject {
    Q_OBJECT

public:
    TableDelegate(DeletableTableView& table, SimpleSource& rows, QObject* parent = nullptr);

    // Adds an empty row at the end, selects it alone and starts editing its
    // first cell, with the cell's text selected.
    void doAdd();

    DeletableTableView& table() const { return m_table; }
    SimpleSource& rows() const { return m_rows; }

private:
    DeletableTableView& m_table;
    SimpleSource& m_rows;
};
