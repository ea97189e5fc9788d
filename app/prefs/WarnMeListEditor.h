#pragma once

#include "TableDataSource.h"

#include "core/Result.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <optional>

namespace tovana {
class Clock;
} // namespace tovana

// The list being edited by one of the two list editors (the warn-me
// durations, the warning titles), without widgets: the rows, the edited mark
// and the revert button's state, and what each command does to them. The
// editors' windows show it in a DeletableTableView and only forward.
//
// Columns: "0" the row number counted from 1; "1" the entry as stored (the
// one that is edited in place); the durations list has a third, "2", the
// entry as a duration ("-" shows as " -- Separator -- ").
//
// Main thread only.
class WarnMeListEditor : public QAbstractTableModel, public TableDataSource {
    Q_OBJECT

public:
    enum class Kind { Durations, Titles };

    // defaultPath: the bundle's copy of the list. beep: the system beep.
    WarnMeListEditor(Kind kind, const QString& defaultPath, const tovana::Clock& clock, std::function<void()> beep,
                     QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    // "WarnMeTimes" or "WarningTitles".
    QString fileName() const;
    const QStringList& entries() const { return m_data; }

    // The list as the files hold it now; the revert button follows whether
    // a custom copy is there; nothing is edited.
    void revertDocumentToSaved();

    // The outcome of an add: refused (an empty text, beeped), already there
    // (row: the existing entry, after a beep), or added at row.
    struct Added {
        enum class Outcome { Refused, Duplicate, Inserted } outcome;
        int row = -1;
    };
    // Inserts text before the selected row, or at the end without one.
    Added add(const QString& text, std::optional<int> selectedRow);
    // Removes the rows (any order; rows that are not there are passed over).
    void removeRows(QList<int> rows);
    // Whether an entry may become text by an edit in place: in the durations
    // list "-" or a text whose whole number is above 0; any title.
    bool acceptsEdit(const QString& text) const;

    // Where a save goes: the machine's copy while Option is held, else the
    // user's.
    QString saveTarget(bool optionDown) const;
    // Writes the list to path; on success the edited mark clears and the
    // revert button is enabled. The reason names the path.
    tovana::Status writeToPath(const QString& path);
    // Deletes the user's and then the machine's copy (where they are files;
    // one that cannot be deleted stays and is logged), and shows the
    // default list, unedited.
    void revertToDefaults();

    bool isDocumentEdited() const { return m_edited; }
    bool revertEnabled() const { return m_revertEnabled; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // An edit of column "1" that acceptsEdit() refuses beeps and changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void deleteSelectedRowsInTableView(DeletableTableView& table) override;
    void moveRowInTableView(DeletableTableView& table, int from, int to) override;

signals:
    // The edited mark or the revert button changed.
    void stateChanged();

private:
    void setState(bool edited, bool revertEnabled);
    void changed() { setState(true, true); }
    void replaceAll(const QStringList& entries);

    Kind m_kind;
    QString m_defaultPath;
    const tovana::Clock& m_clock;
    std::function<void()> m_beep;
    QStringList m_data;
    bool m_edited = false;
    bool m_revertEnabled = false;
};
