#pragma once

#include "RowOrder.h"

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

// The order of two rows that are lists of cells, by the cell whose number is
// the context's column (RowOrder.h's compareCells: a cell missing from a
// short row comes before any value). Descending swaps the rows.
std::weak_ordering ORDER_BY_CONTEXT2(const QVariantList& left, const QVariantList& right,
                                     const RowSortContext& context);

// Sorts rows by context (stable: rows that compare equal keep their order),
// first deciding numbersAsText from the column's cells.
void sortRowsByContext(QList<QVariantList>& rows, RowSortContext context);
