#pragma once

#include "TableDataSource.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantMap>

// The plain model of a list table: one dictionary per row, keyed by column
// identifier. A cell shows (and an edit stores) the row's value under its
// column's identifier; a row without that key shows nothing. Sorting by a
// column orders the rows with ORDER_BY_CONTEXT (RowOrder.h) and keeps the
// selection and every other persistent index on its row. As a data source
// it deletes the selected rows and moves a dragged one.
class SimpleSource : public QAbstractTableModel, public TableDataSource {
    Q_OBJECT

public:
    explicit SimpleSource(const QStringList& columnIdentifiers, QObject* parent = nullptr);

    const QList<QVariantMap>& rows() const { return m_rows; }
    void setRows(const QList<QVariantMap>& rows);
    // Adds row at the end; answers its index.
    int appendRow(const QVariantMap& row = {});

    QString columnIdentifier(int column) const { return m_columns.value(column); }
    // -1 for an identifier no column has.
    int columnOf(const QString& identifier) const { return int(m_columns.indexOf(identifier)); }
    void setColumnTitle(int column, const QString& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Removes the selected rows at once (the others keep their order) and
    // leaves nothing selected.
    void deleteSelectedRowsInTableView(DeletableTableView& table) override;
    void moveRowInTableView(DeletableTableView& table, int from, int to) override;

private:
    QStringList m_columns;
    QStringList m_titles;
    QList<QVariantMap> m_rows;
};
