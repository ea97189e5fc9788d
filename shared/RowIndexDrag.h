#pragma once

#include <QString>

#include <optional>

class QMimeData;

// The drag that reorders a list table: one row at a time, within the same
// table, as the private type "Row Index" (the row number as a 4-byte signed
// integer in the machine's byte order). A drop goes between two rows only,
// and never at the dragged row's own place (above it or just below it).
namespace RowIndexDrag {

// The MIME type that carries "Row Index".
inline const QString mimeType = QStringLiteral("application/x-tovana-row-index");

// Drag data for row; the caller owns it.
QMimeData* mimeDataFor(int row);

// The dragged row, when the data's type is "Row Index" and holds exactly
// one number that is not negative.
std::optional<int> rowOf(const QMimeData* data);

// Whether a row dragged from source may be dropped before the row now at
// proposed (rowCount: after the last one).
bool acceptsDrop(int source, int proposed, int rowCount);

// Where the dragged row stands after such a drop (for QList::move).
int destination(int source, int proposed);

} // namespace RowIndexDrag
