#pragma once

#include <QAbstractTableModel>
#include <QVariantList>

// The rows of the top level of a web-link list as the editor's table shows
// them (see WebLinkList.h): the enabled check box, the row's icon and its
// title. The rows are the editor's working copy, edited in place; folders
// keep what they hold as it was read, and damaged rows are shown as "n/a"
// and kept as they are.
//
// A click on a check box flips the flag of the row clicked, once; an edited
// title replaces the row's title. Both tell edited().
class WebLinkRows : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { OnOff, Icon, Title, ColumnCount };

    explicit WebLinkRows(QObject* parent = nullptr);

    const QVariantList& rows() const { return m_rows; }
    void setRows(const QVariantList& rows);
    void insertRowAt(int index, const QVariant& row);
    // Removes the rows at these indices (any order) at once.
    void removeRowsAt(QList<int> indices);
    // Moves row from to stand before the row now at to (0 to the row count);
    // false, and nothing moved, for indices out of range.
    bool moveRow(int from, int to);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The user changed a row through the table.
    void edited();

private:
    QVariantList m_rows;
};
