/*
 * Serves a list of alarm records to a table view and writes it back to its file. Changes to the
 * list are wrapped in the model's begin and end calls, or followed by dataChanged, so that views
 * stay in step; edits and deletions then go through saveDocument, which reports the outcome
 * through the hooks. Qt counts columns from 0 while cellText and the edit checks count from 1, so
 * data and setData add one.
 */
#include "RecurringAlarmsTable.h"

#include "AlarmRecordBuilder.h"
#include "AppLog.h"
#include "DeletableTableView.h"
#include "RowIndexDrag.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

RecurringAlarmsTable::RecurringAlarmsTable(const QString& path, const tovana::Clock& clock, Hooks hooks,
                                           QObject* parent)
    : QAbstractTableModel(parent), m_path(path), m_clock(clock), m_hooks(std::move(hooks))
{
}

void RecurringAlarmsTable::loadRecurringTimes()
{
    // The whole list is replaced, so views must drop the indexes and selections they hold; the
    // reset pair tells them to.
    beginResetModel();
    m_records = readRecurringAlarms(m_path).value_or(QList<AlarmRecord>());
    endResetModel();
}

bool RecurringAlarmsTable::saveDocument()
{
    if (!writeRecurringAlarms(m_records, m_clock, m_path)) {
        tovana::logLine(lcApp(), u"Error writting file: %1"_s.arg(m_path));
        // Both outcome hooks are optional, and calling an empty std::function throws, hence the
        // tests.
        if (m_hooks.failed)
            m_hooks.failed(m_path);
        return false;
    }
    tovana::debugLine(lcApp(), u"TovanaRecurringTimers Saved %1"_s.arg(m_path));
    if (m_hooks.saved)
        m_hooks.saved();
    return true;
}

void RecurringAlarmsTable::append(const AlarmRecord& record)
{
    // The new row's index is the size before the append: with 3 records, row 3 is announced.
    const int row = int(m_records.size());
    beginInsertRows({}, row, row);
    m_records.append(record);
    endInsertRows();
}

int RecurringAlarmsTable::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_records.size());
}

int RecurringAlarmsTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant RecurringAlarmsTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int column = index.column() + 1;
    const QString text =
        AlarmRecordBuilder::cellText(m_records.at(index.row()), column, m_zone, m_locale, QDir::homePath());
    // Only the repeat text goes through the localized hook; titles and messages are the user's own
    // words.
    return column == 2 && m_hooks.localized && !text.isEmpty() ? m_hooks.localized(text) : text;
}

bool RecurringAlarmsTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_records.size() || role != Qt::EditRole)
        return false;
    const int column = index.column() + 1;
    if (column == 3 || column == 4) {
        AlarmRecord copy = m_records.at(index.row());
        copy.insert(column == 3 ? AlarmKey::TimerTitle : AlarmKey::TimerMessages, value.toString());
        m_records[index.row()] = copy;
        emit dataChanged(index, index);
    }
    saveDocument();
    // Tells whether the column takes edits, not whether the write succeeded; a failed write is
    // reported by the failed hook.
    return column == 3 || column == 4;
}

Qt::ItemFlags RecurringAlarmsTable::flags(const QModelIndex& index) const
{
    // An invalid index stands for the space outside the cells. Drops are allowed only there, so a
    // row is not dropped onto a cell.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    // These are columns 3 and 4 in setData's count; the two tests must change together.
    if (index.column() == 2 || index.column() == 3)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant RecurringAlarmsTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char16_t* titles[] = {u"Time", u"Repeat", u"Title", u"Message", u"Sound", u"Open"};
    if (section < 0 || section >= 6)
        return {};
    const QString title = QString::fromUtf16(titles[section]);
    return m_hooks.localized ? m_hooks.localized(title) : title;
}

void RecurringAlarmsTable::deleteSelectedRowsInTableView(DeletableTableView& table)
{
    QList<int> rows = table.selectedRows();
    if (rows.isEmpty())
        return;
    const int former = rows.first();
    table.clearSelection();
    // Highest row first, so that a removal does not shift the rows still to go. For rows 1 and 3,
    // removing 1 first would turn the old row 3 into row 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) {
        if (row < 0 || row >= m_records.size())
            continue;
        beginRemoveRows({}, row, row);
        m_records.removeAt(row);
        endRemoveRows();
    }
    saveDocument();
    if (former < m_records.size())
        table.moveSelectionTo(former);
}

void RecurringAlarmsTable::moveRowInTableView(DeletableTableView&, int from, int to)
{
    // beginMoveRows refuses a move that changes nothing, and endMoveRows may only follow when it
    // returned true. It counts the target as the row to insert before, while QList::move wants the
    // final index: row 1 moved before row 4 ends at index 3.
    if (!RowIndexDrag::acceptsDrop(from, to, int(m_records.size())) || !beginMoveRows({}, from, from, {}, to))
        return;
    m_records.move(from, RowIndexDrag::destination(from, to));
    endMoveRows();
}
