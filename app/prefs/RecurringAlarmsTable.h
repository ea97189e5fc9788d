#pragma once

#include "AlarmRecord.h"
#include "TableDataSource.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QTimeZone>

#include <functional>

namespace tovana {
class Clock;
} // namespace tovana

// The recurring alarms as the alarms pane's table shows them, without
// widgets: the records in table order, their six columns (time, repeat,
// title, message, sound, path; see AlarmRecordBuilder::cellText), and the
// file they are kept in.
//
// Every change that the user makes to the list (an add, a delete, an edit of
// a title or a message) is written at once with save(); a drag only moves
// the row, and the next save writes it. The file is written whole, and each
// successful write is announced with "Tovana-WarnmeAtdateNotification"
// without a dictionary, so the clock reads it again; a failed one keeps the
// records in the table, announces nothing, and is handed to the pane's
// failure handler (which shows the alert).
//
// Main thread only.
class RecurringAlarmsTable : public QAbstractTableModel, public TableDataSource {
    Q_OBJECT

public:
    struct Hooks {
        // The write went through: announce it.
        std::function<void()> saved;
        // The write failed at path.
        std::function<void(const QString& path)> failed;
        // The localized text of a repeat entry's title.
        std::function<QString(const QString&)> localized;
    };

    RecurringAlarmsTable(const QString& path, const tovana::Clock& clock, Hooks hooks, QObject* parent = nullptr);

    const QList<AlarmRecord>& records() const { return m_records; }
    QString path() const { return m_path; }

    // Reads the file; a missing one or one that cannot be read gives no rows.
    void loadRecurringTimes();
    // Writes the file; false when it failed (the failure hook has been told).
    bool saveDocument();

    // Adds record at the end (the table's order is the file's); no save.
    void append(const AlarmRecord& record);

    // How the times show: the zone and locale of the user (tests set them).
    void setZone(const QTimeZone& zone) { m_zone = zone; }
    void setLocale(const QLocale& locale) { m_locale = locale; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Columns 3 and 4 (title, message) take an edit; every edit saves.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Removes the selected records and saves; the row at the former first
    // selected index is selected again when it still exists.
    void deleteSelectedRowsInTableView(DeletableTableView& table) override;
    void moveRowInTableView(DeletableTableView& table, int from, int to) override;

private:
    QString m_path;
    const tovana::Clock& m_clock;
    Hooks m_hooks;
    QList<AlarmRecord> m_records;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    QLocale m_locale;
};
