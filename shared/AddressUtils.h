#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <compare>

class AddressMultiValue;

namespace tovana {
class DesktopServices;
}

// Starting the desktop programs and settings pages the suite opens by their
// historic names, finding a labelled contact value, and ordering table rows.

// Starts the application known by its four-character creator code through a
// table of Linux programs standing in for it (the first one found on PATH).
// Fails for a code the table does not know, when no program of the code is
// installed, or when starting fails.
tovana::Status MyLaunchApplicationByCreator(const QString& creator, tovana::DesktopServices& desktop);

// Opens the desktop's settings page standing in for a system preference pane
// named by its file name ("DateAndTime.prefPane"): the first program of the
// pane's table found on PATH is started with its arguments. A pane without
// a counterpart here, a name longer than 255 UTF-16 units, or no program
// installed logs a line and does nothing.
void TovanaOpenPreferencesPanel(const QString& paneName, tovana::DesktopServices& desktop);

// The index of the first value whose label equals label exactly, or -1 when
// there is none (an empty multi-value included). index is written only on
// a match; the answer says whether there was one.
bool FindFirstMatch(const AddressMultiValue& values, const QString& label, qsizetype* index);

// How table rows (lists of cell values) are ordered: by the cell of the
// column whose number is given as text, ascending or descending. No column
// text orders every pair the same.
struct RowSortContext {
    QString column;
    bool descending = false;
    // Compare numbers by their texts too. sortRowsByContext() sets it when
    // the column holds numbers in some rows and texts in others, so such
    // pairs meet as texts and the order stays consistent over the whole
    // table.
    bool numbersAsText = false;
};

// The order of two rows by the context's column: a cell missing from a short
// row comes before any value; two numbers compare as numbers (unless
// numbersAsText); any other pair compares the texts of the cells, case
// insensitively; a number and a text that meet without numbersAsText put the
// number first. Descending swaps the rows. A strict weak order for any fixed
// context.
std::weak_ordering ORDER_BY_CONTEXT2(const QVariantList& left, const QVariantList& right,
                                     const RowSortContext& context);

// Sorts rows by context (stable: rows that compare equal keep their order),
// first deciding numbersAsText from the column's cells.
void sortRowsByContext(QList<QVariantList>& rows, RowSortContext context);
