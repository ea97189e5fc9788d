#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace tovana {
class Clock;
} // namespace tovana

// One entry of the dialling codes list ("CountryCode.plist"): an array of
// the international dialling code and the country name, in that order.
struct DialCode {
    QString code;
    QString country;
};

// The world-clock locations being edited: the rows of the locations table
// (one LocationRecord each, see shared/LocationRecord.h) and what the table
// shows of them. No widgets; the pane saves and announces what it reports.
//
// Columns are named by the number of the slot they show, as text: "0" note,
// "1" city, "2" state, "3" country, "5" the zone's offset in hours, "6" its
// abbreviation, "10" a check box for the clock menu, "11" one for the
// floating clocks. The offset and the abbreviation are worked out from the
// zone (slot 4) at the clock's present moment, as offsets from GMT or from
// the system's zone, and stored back into slots 5 and 6 when the rows are
// refreshed (as the table is redrawn after each change), so the next save
// writes what the table showed; an offset of -100 marks a location without
// a time and is kept.
//
// Records read from elsewhere may be short: a slot a record lacks shows as
// an empty cell (no check box) and cannot be edited.
//
// Main thread only; the clock must outlive the model.
class LocationTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Change {
        // A cell was edited; the list is to be saved and announced.
        Edited,
        // The clock-menu box of a row was clicked.
        ShownInMenu,
        // The floating-clocks box of a row was clicked.
        ShownFloating,
    };

    // The columns in the order the table shows them.
    static const QStringList columnIdentifiers;

    explicit LocationTableModel(const tovana::Clock& clock, QObject* parent = nullptr);

    const QList<QVariantList>& locations() const { return m_locations; }
    // The list as the locations file keeps it.
    QVariantList propertyList() const;
    // Replaces every row as it is (records that are not arrays are dropped,
    // with a log line).
    void setLocations(const QVariantList& locations);

    // The dialling codes that fill an empty note from a country and an empty
    // country from a note; none turns the filling off.
    void setDialCodes(std::optional<QList<DialCode>> codes) { m_dialCodes = std::move(codes); }
    static std::optional<QList<DialCode>> dialCodesFrom(const QVariantList& list);

    // Offsets from GMT, or from the system's zone.
    bool offsetsFromGMT() const { return m_fromGMT; }
    void setOffsetsFromGMT(bool fromGMT);
    // The titles of the offset column in either mode.
    void setOffsetTitles(const QString& gmt, const QString& local);
    void setColumnTitle(const QString& identifier, const QString& title);

    // Works the offset and the abbreviation out again for every row and
    // stores them (see above), and redraws.
    void refreshComputedSlots();

    // What the cell shows, as text ("" for a check box column).
    QString cellText(int row, const QString& identifier) const;

    // An edit of a cell, with the note and country filling; false (and no
    // change) for a slot the record lacks or a column that is not a text.
    bool editCell(int row, const QString& identifier, const QVariant& value);
    // One click on a check box of row (slot 10 or 11): the boolean true
    // becomes false, anything else true. False for a record without the slot.
    bool toggleCheckBox(int row, int slot);

    // A dragged row moves to stand before the row now at `to`.
    bool moveLocation(int from, int to);
    // Removes those rows.
    void removeLocations(QList<int> rows);
    // Appends a record.
    void appendLocation(const QVariantList& record);
    // Orders the rows by the slot of the column identifier, stably; the
    // selection and other persistent indexes keep to their records.
    void sortLocations(const QString& identifier, bool descending);

    int columnOf(const QString& identifier) const { return int(columnIdentifiers.indexOf(identifier)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A change the user made in the table (not through the operations above).
    void locationsEdited(int row, LocationTableModel::Change change);

private:
    struct Computed {
        QString text;
        std::optional<QVariant> slot5;
        std::optional<QVariant> slot6;
    };
    Computed compute(const QVariantList& record, int slot) const;
    void fillFromDialCodes(QVariantList& record, int slot, const QString& value) const;

    const tovana::Clock& m_clock;
    QList<QVariantList> m_locations;
    std::optional<QList<DialCode>> m_dialCodes;
    bool m_fromGMT = false;
    QStringList m_titles;
    QString m_gmtTitle = QStringLiteral("* GMT");
    QString m_localTitle = QStringLiteral("* LTD");
};
