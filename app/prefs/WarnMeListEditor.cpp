/*
 * Holds the edited list as strings behind a table model and carries out the commands on it. A
 * change to the rows ends in changed(), which marks the list edited and enables the revert button
 * through setState(). Loading, saving and reverting to the defaults set the same two flags
 * themselves. Paths and file access come from the WarnMeLists functions; the kind decides the file
 * name, the columns and what an edit in place accepts.
 */
#include "WarnMeListEditor.h"

#include "AppLog.h"
#include "DeletableTableView.h"
#include "RowIndexDrag.h"
#include "WarnMeLists.h"

#include "storage/StoredFile.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

// The list starts empty; revertDocumentToSaved() fills it. The clock is kept by reference and has
// to outlive the editor.
WarnMeListEditor::WarnMeListEditor(Kind kind, const QString& defaultPath, const tovana::Clock& clock,
                                   std::function<void()> beep, QObject* parent)
    : QAbstractTableModel(parent), m_kind(kind), m_defaultPath(defaultPath), m_clock(clock), m_beep(std::move(beep))
{
}

QString WarnMeListEditor::fileName() const
{
    return m_kind == Kind::Durations ? u"WarnMeTimes"_s : u"WarningTitles"_s;
}

void WarnMeListEditor::replaceAll(const QStringList& entries)
{
    beginResetModel();
    m_data = entries;
    endResetModel();
}

// Emits only on a difference, so a run of edits signals once, at the first.
void WarnMeListEditor::setState(bool edited, bool revertEnabled)
{
    if (edited == m_edited && revertEnabled == m_revertEnabled)
        return;
    m_edited = edited;
    m_revertEnabled = revertEnabled;
    emit stateChanged();
}

void WarnMeListEditor::revertDocumentToSaved()
{
    replaceAll(loadWarnMeTitles(fileName(), m_defaultPath));
    setState(false, hasCustomWarnMeFile(fileName()));
}

WarnMeListEditor::Added WarnMeListEditor::add(const QString& text, std::optional<int> selectedRow)
{
    if (text.isEmpty()) {
        m_beep();
        return {Added::Outcome::Refused};
    }
    // The match is exact, so "Lunch" and "lunch" are two entries.
    if (const qsizetype existing = m_data.indexOf(text); existing >= 0) {
        m_beep();
        return {Added::Outcome::Duplicate, int(existing)};
    }
    // With five entries, a selected row 2 inserts at 2; no selection, or a row 7 that is not
    // there, appends at 5.
    const int row = selectedRow && *selectedRow >= 0 && *selectedRow < m_data.size() ? *selectedRow : int(m_data.size());
    if (m_kind == Kind::Titles)
        tovana::logLine(lcApp(), u"Adding at Row %1 ... %2"_s.arg(selectedRow.value_or(-1)).arg(text));
    beginInsertRows({}, row, row);
    m_data.insert(row, text);
    endInsertRows();
    changed();
    return {Added::Outcome::Inserted, row};
}

void WarnMeListEditor::removeRows(QList<int> rows)
{
    // Highest first, so a removal does not shift the rows still to go: {1, 3, 1} becomes {3, 1},
    // and taking out 3 leaves 1 where it was. Sorting also brings duplicates together, which
    // std::unique needs.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool removed = false;
    for (const int row : rows) {
        if (row < 0 || row >= m_data.size())
            continue;
        beginRemoveRows({}, row, row);
        m_data.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed)
        changed();
}

bool WarnMeListEditor::acceptsEdit(const QString& text) const
{
    if (m_kind == Kind::Titles)
        return true;
    return text == u"-" || warnMeSeconds(text) > 0;
}

QString WarnMeListEditor::saveTarget(bool optionDown) const
{
    return optionDown ? warnMeMachineCopyPath(fileName()) : warnMeUserCopyPath(fileName());
}

tovana::Status WarnMeListEditor::writeToPath(const QString& path)
{
    const tovana::Status written = writeWarnMeList(m_data, path, m_clock);
    // A failure returns before setState(), so the edits stay marked as unsaved.
    if (!written) {
        tovana::logLine(lcApp(), (m_kind == Kind::Durations ? u"Error writting file: %1"_s : u"Error writing file: %1"_s)
                                     .arg(path) + u" ("_s + written.error() + u')');
        return written;
    }
    tovana::debugLine(lcApp(), (m_kind == Kind::Durations ? u"Warn Me Times Saved %1"_s : u"Warn Me Titles Saved %1"_s)
                                   .arg(path));
    setState(false, true);
    return {};
}

void WarnMeListEditor::revertToDefaults()
{
    const struct {
        QString path;
        const char16_t* log;
    } copies[] = {
        {warnMeUserCopyPath(fileName()), u"removed user custom Warnme titles file."},
        {warnMeMachineCopyPath(fileName()), u"removed global custom Warnme titles file."},
    };
    for (const auto& copy : copies) {
        if (!tovana::StoredFile::isRegularFile(copy.path))
            continue;
        if (m_kind == Kind::Titles)
            tovana::logLine(lcApp(), QString::fromUtf16(copy.log));
        if (QFile file(copy.path); !file.remove())
            tovana::logLine(lcApp(), u"%1 is not removed: %2"_s.arg(copy.path, file.errorString()));
    }
    // Reads the defaults directly instead of through loadWarnMeTitles(), so a copy that could not
    // be removed does not show up again here.
    replaceAll(loadWarnMeDefaults(fileName(), m_defaultPath));
    setState(false, false);
}

int WarnMeListEditor::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_data.size()); }

int WarnMeListEditor::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : (m_kind == Kind::Durations ? 3 : 2);
}

QVariant WarnMeListEditor::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_data.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QString& entry = m_data.at(index.row());
    switch (index.column()) {
    case 0:
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    case 2:
        if (entry == u"-")
            return u" -- Separator -- "_s;
        return warnMeDurationTitle(warnMeSeconds(entry));
    default:
        return entry;
    }
}

bool WarnMeListEditor::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_data.size() || index.column() != 1 || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    if (!acceptsEdit(text)) {
        m_beep();
        return false;
    }
    // Unchanged text is accepted without marking the list edited.
    if (text == m_data.at(index.row()))
        return true;
    m_data[index.row()] = text;
    // The whole row is announced because the Duration column is worked out from the entry just
    // changed.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    changed();
    return true;
}

Qt::ItemFlags WarnMeListEditor::flags(const QModelIndex& index) const
{
    // Drops are taken outside the rows only, so a dragged row lands between others and not on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    if (index.column() == 1)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant WarnMeListEditor::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return u"#"_s;
    if (m_kind == Kind::Titles)
        return u"Title"_s;
    return section == 1 ? u"Seconds"_s : u"Duration"_s;
}

void WarnMeListEditor::deleteSelectedRowsInTableView(DeletableTableView& table)
{
    const QList<int> rows = table.selectedRows();
    if (rows.isEmpty())
        return;
    // The row numbers are taken before this, as the selection is empty afterwards; cleared first,
    // it cannot slide on to neighbouring rows during the removal.
    table.clearSelection();
    removeRows(rows);
}

void WarnMeListEditor::moveRowInTableView(DeletableTableView&, int from, int to)
{
    // to is a gap counted before the move, as beginMoveRows() wants it, while QList::move() wants
    // the final index: row 1 dropped before row 4 ends at 3. beginMoveRows() returns false for a
    // move that changes nothing, and endMoveRows() must not follow then.
    if (!RowIndexDrag::acceptsDrop(from, to, int(m_data.size())) || !beginMoveRows({}, from, from, {}, to))
        return;
    m_data.move(from, RowIndexDrag::destination(from, to));
    endMoveRows();
    // The row numbers of column "0" moved with it.
    emit dataChanged(index(0, 0), index(int(m_data.size()) - 1, 0));
    changed();
}
