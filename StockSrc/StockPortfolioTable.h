#pragma once

#include "StockRecord.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The portfolio as the editor's table shows it: one row per StockRecord, in
// the portfolio's order, one column per record key (the column's
// identifier). The "checked" column is a check box; the "8" column shows the
// last trade's date and time together ("8", a blank, "9") when the record
// has both; a value a record lacks shows as "n/a". Every other column is
// edited in place and stored under its identifier.
//
// A click on a check box flips the "checked" of the row clicked, once, and
// an edit stores the value; each tells edited() once. No widgets.
class StockPortfolioTable : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit StockPortfolioTable(QObject* parent = nullptr);

    // The column identifiers, in table order.
    static const QStringList& columnIdentifiers();
    static int columnOf(const QString& identifier) { return int(columnIdentifiers().indexOf(identifier)); }

    const QList<StockRecord>& records() const { return m_records; }
    void setRecords(const QList<StockRecord>& records);
    // Changes the table's records in place (rows already shown keep their
    // places): for a change of values, not of rows.
    void updateRecord(int row, const StockRecord& record);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows for record under the column identifier.
    static QString cellText(const StockRecord& record, const QString& identifier);

signals:
    // The user changed the record of row under key through the table.
    void edited(int row, const QString& key);

private:
    QList<StockRecord> m_records;
};
