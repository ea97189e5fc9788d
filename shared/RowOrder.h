#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <compare>

// How the suite's tables order their rows by one column, ascending or
// descending: rows that are dictionaries keyed by column identifier
// (ORDER_BY_CONTEXT, the list editors) and rows that are lists of cells
// (ORDER_BY_CONTEXT2 in AddressUtils.h, the locations table). Both follow
// one rule, a strict weak order for any fixed context, so sorting is always
// well defined whatever mixture of values a column holds.

struct RowSortContext {
    // The column: a dictionary key for rows that are dictionaries, the cell's
    // number as text for rows that are lists. No column text orders every
    // pair the same.
    QString column;
    bool descending = false;
    // Compare numbers by their texts too. The sorts below set it when the
    // column holds numbers in some rows and other values in others, so such
    // pairs meet as texts and the order stays consistent over the whole
    // table.
    bool numbersAsText = false;
};

// Whether a cell counts as a number (booleans do, as 0 and 1).
bool isNumberCell(const QVariant& value);

// The order of two cells (nullptr: the row has no such cell): a missing cell
// comes before any value; two numbers compare as numbers (not-a-number
// after the others), unless numbersAsText; a number and another value that
// meet without numbersAsText put the number first; any other pair compares
// the cells' texts, case insensitively.
std::weak_ordering compareCells(const QVariant* first, const QVariant* second, bool numbersAsText);

// The order of two dictionary rows by the value under the context's column
// (compareCells); descending swaps the rows.
std::weak_ordering ORDER_BY_CONTEXT(const QVariantMap& left, const QVariantMap& right, const RowSortContext& context);

// numbersAsText as the sorts decide it: whether the cells (nullptr for a
// missing one, which counts as neither) hold numbers and other values both.
bool mixesNumbersAndOthers(const QList<const QVariant*>& cells);

// The order in which rows would stand sorted by context (stable: rows that
// compare equal keep their order), as the rows' present indices; numbersAsText
// is decided from the column's cells first. No column text keeps the order.
QList<qsizetype> sortedRowOrder(const QList<QVariantMap>& rows, RowSortContext context);
