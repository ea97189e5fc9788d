/*
 * Keeps each location as a list of loosely typed slots and serves the lists to a table view.
 * compute is the one source of cell text, and refreshComputedSlots writes its fresh offsets and
 * abbreviations back into the records. Edits from the view enter through setData, which calls
 * editCell or toggleCheckBox and then emits locationsEdited; calling those two directly emits only
 * dataChanged. Row changes are bracketed by the model signals Qt requires, so that selections
 * follow their records.
 */
#include "LocationTableModel.h"

#include "AppLog.h"

#include "AddressUtils.h"
#include "LocationRecord.h"
#include "RowIndexDrag.h"
#include "RowOrder.h"

#include "calendar/TimeZones.h"
#include "plist/PropertyList.h"
#include "time/Clock.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

// The position in this list is the view's column and the text is the slot number, so column 4
// shows slot 5 and column 6 shows slot 10. Slot 4, the zone name, has no column.
const QStringList LocationTableModel::columnIdentifiers{u"0"_s, u"1"_s, u"2"_s,  u"3"_s,
                                                        u"5"_s, u"6"_s, u"10"_s, u"11"_s};

namespace {

bool isNumber(const QVariant& value)
{
    return tovana::PropertyList::isIntegerType(value.typeId()) || tovana::PropertyList::isRealType(value.typeId());
}

// The integer a cell reads as: a number truncated, a text's leading integer
// ("-100", " 3 hours"), anything else 0.
int integerValue(const QVariant& value)
{
    if (isNumber(value))
        return int(value.toDouble());
    if (value.typeId() != QMetaType::QString)
        return 0;
    const QString text = value.toString().trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    // toInt gives 0 when it fails, so an empty prefix, a lone sign or a number too large for an
    // int all read as 0.
    return text.left(end).toInt();
}

// A typed offset is kept as the number it reads as, so that the clock,
// which reads slot 5 as a number, sees a typed -100 as "no time".
QVariant typedOffset(const QString& text)
{
    // Whole numbers are tried first: "-100" becomes an integer, "5.5" a real number read with a
    // decimal point whatever the user's locale, and "abc" stays text.
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    const double real = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        return real;
    return text;
}

bool isCheckBoxSlot(int slot) { return slot == LocationRecord::ShownInMenu || slot == LocationRecord::ShownFloating; }

// Only a real boolean counts: a number 1 or the text "true" reads as unchecked, and a click then
// makes it true.
bool isTrue(const QVariant& value) { return value.typeId() == QMetaType::Bool && value.toBool(); }

// Null stands for a slot the record lacks. The pointer leads into the record itself, so it holds
// only while the record is unchanged.
const QVariant* cellOf(const QVariantList& record, int slot)
{
    return slot >= 0 && slot < record.size() ? &record.at(slot) : nullptr;
}

} // namespace

// The titles start as the identifiers, in the same order and number, so a column shows its
// identifier until setColumnTitle replaces it.
LocationTableModel::LocationTableModel(const tovana::Clock& clock, QObject* parent)
    : QAbstractTableModel(parent), m_clock(clock), m_titles(columnIdentifiers)
{
}

std::optional<QList<DialCode>> LocationTableModel::dialCodesFrom(const QVariantList& list)
{
    QList<DialCode> codes;
    for (const QVariant& entry : list) {
        const QVariantList pair = entry.toList();
        // An entry that is no list or has fewer than two values is skipped. The result always
        // holds a list, perhaps an empty one, never nullopt.
        if (entry.typeId() != QMetaType::QVariantList || pair.size() < 2)
            continue;
        codes.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    return codes;
}

QVariantList LocationTableModel::propertyList() const
{
    QVariantList list;
    list.reserve(m_locations.size());
    // Without the QVariant around it, append would join the record's cells onto the list one by
    // one instead of adding the record as a single entry.
    for (const QVariantList& record : m_locations)
        list.append(QVariant(record));
    return list;
}

void LocationTableModel::setLocations(const QVariantList& locations)
{
    beginResetModel();
    m_locations.clear();
    for (const QVariant& record : locations) {
        if (record.typeId() != QMetaType::QVariantList) {
            tovana::logLine(lcApp(), u"A location that is not a list is left out: %1"_s.arg(record.toString()));
            continue;
        }
        const QVariantList cells = record.toList();
        // Reports a short record once, at the first column it lacks, and still keeps it below. A
        // record of seven cells passes up to slot 6 and is logged as "10 < 7".
        for (const QString& identifier : columnIdentifiers) {
            if (cells.size() <= identifier.toInt()) {
                tovana::logLine(lcApp(), u"objectValueForTableColumn bad data: %1 < %2"_s.arg(identifier.toInt())
                                             .arg(cells.size()));
                break;
            }
        }
        m_locations.append(cells);
    }
    endResetModel();
}

void LocationTableModel::setOffsetsFromGMT(bool fromGMT)
{
    // Set before the signals, because headerData and compute both read it when the view asks
    // again.
    m_fromGMT = fromGMT;
    const int column = columnOf(u"5"_s);
    emit headerDataChanged(Qt::Horizontal, column, column);
    refreshComputedSlots();
}

void LocationTableModel::setOffsetTitles(const QString& gmt, const QString& local)
{
    m_gmtTitle = gmt;
    m_localTitle = local;
    const int column = columnOf(u"5"_s);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void LocationTableModel::setColumnTitle(const QString& identifier, const QString& title)
{
    const int column = columnOf(identifier);
    if (column < 0)
        return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Works out one cell without changing the record. slot5 and slot6 are filled only when there is a
// fresh value to store, so an unknown zone or the no-time mark leaves the stored slot as it was.
LocationTableModel::Computed LocationTableModel::compute(const QVariantList& record, int slot) const
{
    Computed computed;
    // Passing this test with slot 5 or 6 also means that slot 4 exists, which the zone lookup
    // below relies on.
    if (record.size() <= slot || isCheckBoxSlot(slot))
        return computed;
    if (slot >= LocationRecord::Note && slot <= LocationRecord::Country) {
        computed.text = LocationRecord::text(record, LocationRecord::Slot(slot));
        return computed;
    }
    const QVariant& zoneSlot = record.at(LocationRecord::ZoneName);
    const QString zoneName = zoneSlot.typeId() == QMetaType::QString ? zoneSlot.toString() : QString();
    const tovana::Result<QTimeZone> zone = tovana::TimeZones::zoneNamed(zoneName);
    // One instant serves both offsets below, so a daylight-saving change cannot fall between the
    // two readings.
    const QDateTime now = m_clock.now();
    if (slot == LocationRecord::ZoneAbbreviation) {
        if (zoneSlot.typeId() != QMetaType::QString) {
            tovana::debugLine(lcApp(), u"Zone path (kLocZoneInfoPath) nil"_s, 2);
            computed.text = u"bug"_s;
        } else if (!zone) {
            // The zone name is text but names no known zone, so the stored abbreviation is shown
            // and nothing is written back.
            computed.text = LocationRecord::text(record, LocationRecord::ZoneAbbreviation);
        } else {
            computed.text = tovana::TimeZones::abbreviation(*zone, now);
            computed.slot6 = computed.text;
        }
        return computed;
    }
    if (slot == LocationRecord::OffsetHours) {
        // Tested before the zone, so a location without a time shows an empty cell even when its
        // zone is unknown. integerValue also recognizes the mark when it is stored as text.
        if (integerValue(record.at(LocationRecord::OffsetHours)) == LocationRecord::noTimeOffset)
            return computed;
        if (!zone) {
            tovana::debugLine(lcApp(), u"Zone path bug (kLocZoneInfoPath not in Tovana Locations) %1"_s.arg(zoneName), 2);
            computed.text = u"bug 2"_s;
            return computed;
        }
        // For a zone 19800 seconds ahead of GMT the cell shows 5.5; in the local mode, with the
        // system's zone 3600 seconds ahead, 16200 seconds remain and it shows 4.5.
        int seconds = tovana::TimeZones::offsetSeconds(*zone, now);
        if (!m_fromGMT)
            seconds -= tovana::TimeZones::offsetSeconds(m_clock.systemTimeZone(), now);
        // Single precision, as the file has always held it; every offset in
        // use is a whole quarter hour, which it keeps exactly.
        const double hours = double(float(seconds) / 3600.0f);
        computed.text = QString::number(hours, 'g', QLocale::FloatingPointShortest);
        computed.slot5 = hours;
        return computed;
    }
    // None of the table's columns leads here, but cellText can, with an identifier such as "4".
    tovana::logLine(lcApp(), u"bug: %1 %2 %3"_s.arg(slot).arg(record.size()).arg(zoneName));
    computed.text = u"bug 3"_s;
    return computed;
}

void LocationTableModel::refreshComputedSlots()
{
    for (QVariantList& record : m_locations) {
        for (const int slot : {int(LocationRecord::OffsetHours), int(LocationRecord::ZoneAbbreviation)}) {
            // compute returns no value for a slot the record lacks, so the assignments below never
            // reach past a short record's end.
            const Computed computed = compute(record, slot);
            if (slot == LocationRecord::OffsetHours && computed.slot5)
                record[slot] = *computed.slot5;
            if (slot == LocationRecord::ZoneAbbreviation && computed.slot6)
                record[slot] = *computed.slot6;
        }
    }
    // Without rows the last index would be for row -1, which is not valid.
    if (!m_locations.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString LocationTableModel::cellText(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_locations.size())
        return {};
    return compute(m_locations.at(row), identifier.toInt()).text;
}

// Fills the counterpart of the slot being edited, and only when that counterpart is empty. With an
// entry of code "49" and country "Germany", typing "Germany" as the country writes "49" into an
// empty note, and typing "49" as the note writes the country.
void LocationTableModel::fillFromDialCodes(QVariantList& record, int slot, const QString& value) const
{
    if (!m_dialCodes)
        return;
    // A cell may name several countries or codes separated by a comma and a space. The first entry
    // of the dialling list that matches any of them wins, whatever their order in the cell.
    const QStringList parts = value.split(u", "_s);
    if (slot == LocationRecord::Country && LocationRecord::text(record, LocationRecord::Note).isEmpty()) {
        for (const DialCode& entry : *m_dialCodes) {
            if (parts.contains(entry.country)) {
                record[LocationRecord::Note] = entry.code;
                return;
            }
        }
    } else if (slot == LocationRecord::Note && record.size() > LocationRecord::Country
               && LocationRecord::text(record, LocationRecord::Country).isEmpty()) {
        for (const DialCode& entry : *m_dialCodes) {
            if (parts.contains(entry.code)) {
                record[LocationRecord::Country] = entry.country;
                return;
            }
        }
    }
}

bool LocationTableModel::editCell(int row, const QString& identifier, const QVariant& value)
{
    // toInt gives 0 for text that is no number, so without the check of the identifier below a
    // wrong one would edit the note.
    const int slot = identifier.toInt();
    if (row < 0 || row >= m_locations.size() || isCheckBoxSlot(slot) || !columnIdentifiers.contains(identifier))
        return false;
    QVariantList& record = m_locations[row];
    if (record.size() <= slot)
        return false;
    const QString text = value.toString();
    fillFromDialCodes(record, slot, text);
    // When the zone is known, a typed offset other than the no-time mark lasts only until
    // refreshComputedSlots writes the computed one over it.
    record[slot] = slot == LocationRecord::OffsetHours ? typedOffset(text) : QVariant(text);
    // The whole row is announced, since the filling may have changed the note or the country
    // besides the edited cell.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

bool LocationTableModel::toggleCheckBox(int row, int slot)
{
    if (row < 0 || row >= m_locations.size() || !isCheckBoxSlot(slot))
        return false;
    QVariantList& record = m_locations[row];
    if (record.size() <= slot)
        return false;
    record[slot] = !isTrue(record.at(slot));
    const QModelIndex cell = index(row, columnOf(QString::number(slot)));
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
    return true;
}

bool LocationTableModel::moveLocation(int from, int to)
{
    const int count = int(m_locations.size());
    if (from < 0 || from >= count || !RowIndexDrag::acceptsDrop(from, to, count))
        return false;
    // Qt refuses a move that would leave the row where it is. The list must then stay untouched,
    // because endMoveRows may only follow a move that was begun.
    if (!beginMoveRows({}, from, from, {}, to))
        return false;
    // beginMoveRows counts the target before the row is taken out, while QList::move wants the
    // final position: row 1 dropped before row 3 ends as row 2.
    m_locations.move(from, RowIndexDrag::destination(from, to));
    endMoveRows();
    return true;
}

void LocationTableModel::removeLocations(QList<int> rows)
{
    // Removing from the highest row down keeps the remaining numbers right. Duplicates must go
    // too: with {1, 3, 3} the second 3 would remove the row that moved up into that place.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row < 0 || row >= m_locations.size())
            continue;
        beginRemoveRows({}, row, row);
        m_locations.removeAt(row);
        endRemoveRows();
    }
}

// The record goes in as it is, without the length check of setLocations, and its slots 5 and 6
// keep the caller's values until the next refresh.
void LocationTableModel::appendLocation(const QVariantList& record)
{
    const int row = int(m_locations.size());
    beginInsertRows({}, row, row);
    m_locations.append(record);
    endInsertRows();
}

void LocationTableModel::sortLocations(const QString& identifier, bool descending)
{
    RowSortContext context{identifier, descending};
    const int slot = identifier.toInt();
    QList<const QVariant*> cells;
    cells.reserve(m_locations.size());
    for (const QVariantList& record : m_locations)
        cells.append(cellOf(record, slot));
    // Decided once for the whole column rather than for each pair, so that all comparisons follow
    // one rule; a sort needs a consistent order.
    context.numbersAsText = mixesNumbersAndOthers(cells);

    // Row numbers are sorted instead of the records, which leaves a map from new to old positions
    // for the persistent indexes.
    QList<int> order(m_locations.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this, &context](int left, int right) {
        return ORDER_BY_CONTEXT2(m_locations.at(left), m_locations.at(right), context) < 0;
    });

    // Emitted before the persistent indexes are read, since views and selection models may create
    // theirs in answer to it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<QVariantList> sorted;
    sorted.reserve(m_locations.size());
    QList<int> newRowOf(m_locations.size());
    for (int position = 0; position < order.size(); ++position) {
        sorted.append(m_locations.at(order.at(position)));
        // The inverse of order: when order is {2, 0, 1}, old row 2 comes first and newRowOf
        // becomes {1, 2, 0}.
        newRowOf[order.at(position)] = position;
    }
    m_locations = sorted;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf.value(old.row()), old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int LocationTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_locations.size());
}

int LocationTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers.size());
}

QVariant LocationTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_locations.size())
        return {};
    const QVariantList& record = m_locations.at(index.row());
    const int slot = columnIdentifiers.value(index.column()).toInt();
    if (isCheckBoxSlot(slot)) {
        // A check box column answers only for the check state, so no text appears beside the box,
        // and a record without the slot gets no box at all.
        if (role != Qt::CheckStateRole || record.size() <= slot)
            return {};
        return isTrue(record.at(slot)) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::TextAlignmentRole && slot == LocationRecord::OffsetHours)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // An editor starts with the text the cell shows, so the offset is edited from its computed
    // value and not from the stored slot.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return compute(record, slot).text;
}

bool LocationTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const QString identifier = columnIdentifiers.value(index.column());
    const int slot = identifier.toInt();
    if (role == Qt::CheckStateRole && isCheckBoxSlot(slot)) {
        if (!toggleCheckBox(index.row(), slot))
            return false;
        // Emitted after the record has changed, so a receiver that saves at once reads the new
        // state.
        emit locationsEdited(index.row(), slot == LocationRecord::ShownInMenu ? Change::ShownInMenu
                                                                                : Change::ShownFloating);
        return true;
    }
    if (role != Qt::EditRole || !editCell(index.row(), identifier, value))
        return false;
    emit locationsEdited(index.row(), Change::Edited);
    return true;
}

Qt::ItemFlags LocationTableModel::flags(const QModelIndex& index) const
{
    // Only the space outside the cells takes drops, so a dragged row lands between rows and never
    // on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    const QVariantList& record = m_locations.at(index.row());
    const int slot = columnIdentifiers.value(index.column()).toInt();
    if (record.size() <= slot)
        return flags;
    if (isCheckBoxSlot(slot))
        return flags | Qt::ItemIsUserCheckable;
    // The abbreviation follows from the zone and cannot be typed. The offset stays editable so
    // that the no-time mark can be entered or removed.
    if (slot != LocationRecord::ZoneAbbreviation)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant LocationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The offset column's title depends on the mode, so it comes from the pair set by
    // setOffsetTitles and not from m_titles.
    if (columnIdentifiers.value(section) == u"5")
        return m_fromGMT ? m_gmtTitle : m_localTitle;
    return m_titles.value(section);
}
