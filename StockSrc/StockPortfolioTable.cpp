/*
 * Serves a list of stock records to a Qt view as a flat, editable table. The entries of
 * columnIdentifiers() are both the column order and the record keys, so data(), setData() and
 * flags() turn a column into a key and work on the record directly. Changes made by the owner
 * through setRecords() and updateRecord() notify only the views, while setData() also emits
 * edited().
 */
#include "StockPortfolioTable.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

StockPortfolioTable::StockPortfolioTable(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& StockPortfolioTable::columnIdentifiers()
{
    // Paired by position with the titles in headerData(); a column added, removed or moved here
    // needs the same change there.
    static const QStringList identifiers{StockKey::checked, u"1"_s, u"10"_s, u"2"_s, u"3"_s, u"7"_s,
                                         u"8"_s,            u"11"_s, u"12"_s};
    return identifiers;
}

void StockPortfolioTable::setRecords(const QList<StockRecord>& records)
{
    // A reset makes views drop their selection and current cell, so updateRecord() is the gentler
    // way when only values change.
    beginResetModel();
    m_records = records;
    endResetModel();
}

void StockPortfolioTable::updateRecord(int row, const StockRecord& record)
{
    if (row < 0 || row >= m_records.size())
        return;
    m_records[row] = record;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int StockPortfolioTable::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_records.size());
}

int StockPortfolioTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers().size());
}

QString StockPortfolioTable::cellText(const StockRecord& record, const QString& identifier)
{
    // The date decides first: a record with "9" but no "8" still shows "n/a", and one with only
    // "8" shows the date alone.
    const QVariant value = record.value(identifier);
    if (!value.isValid() || value.toString().isEmpty())
        return u"n/a"_s;
    if (identifier == u"8"_s) {
        const QVariant time = record.value(u"9"_s);
        if (time.isValid() && !time.toString().isEmpty())
            return u"%1 %2"_s.arg(value.toString(), time.toString());
    }
    return value.toString();
}

QVariant StockPortfolioTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const StockRecord& record = m_records.at(index.row());
    const QString& key = columnIdentifiers().at(index.column());
    if (key == StockKey::checked)
        return role == Qt::CheckStateRole ? QVariant(stockChecked(record) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::DisplayRole)
        return cellText(record, key);
    // The editor gets the raw value, so a missing one opens empty instead of as "n/a", and the "8"
    // column offers the date without the time.
    if (role == Qt::EditRole)
        return record.value(key).toString();
    if (role == Qt::TextAlignmentRole && key != u"1"_s && key != u"10"_s && key != u"12"_s)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool StockPortfolioTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_records.size())
        return false;
    StockRecord& record = m_records[index.row()];
    const QString& key = columnIdentifiers().at(index.column());
    if (key == StockKey::checked) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only the boolean true is on, so anything else turns on.
        record.insert(key, !stockChecked(record));
    } else {
        if (role != Qt::EditRole)
            return false;
        const QString text = value.toString();
        // Unchanged text counts as no edit and sends no signals. A value of another type, such as
        // the number 100, is still replaced by the string "100".
        if (record.value(key).typeId() == QMetaType::QString && record.value(key).toString() == text)
            return false;
        record.insert(key, text);
    }
    // The record is already updated when both signals go out, so their handlers read the new
    // value.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit edited(index.row(), key);
    return true;
}

Qt::ItemFlags StockPortfolioTable::flags(const QModelIndex& index) const
{
    // Only the area outside the cells accepts drops, so a dragged row lands between rows and never
    // on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (columnIdentifiers().at(index.column()) == StockKey::checked)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

QVariant StockPortfolioTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    static const char* const titles[] = {"On", "Symbol", "Name", "Last", "Change", "Volume", "Last Trade",
                                         "Shares", "Notes"};
    return QCoreApplication::translate("StockPortfolioTable", titles[section]);
}
