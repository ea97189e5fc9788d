/*
 * Packs a row number into drag data, reads it back and does the arithmetic of a drop between rows.
 * destination() checks nothing itself, so acceptsDrop() has to come first.
 */
#include "RowIndexDrag.h"

#include <QByteArray>
#include <QMimeData>

#include <cstdint>
#include <cstring>

namespace RowIndexDrag {

QMimeData* mimeDataFor(int row)
{
    const std::int32_t number = row;
    QByteArray bytes(sizeof number, Qt::Uninitialized);
    std::memcpy(bytes.data(), &number, sizeof number);
    auto* data = new QMimeData;
    data->setData(mimeType, bytes);
    return data;
}

std::optional<int> rowOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(mimeType))
        return std::nullopt;
    const QByteArray bytes = data->data(mimeType);
    std::int32_t number = 0;
    if (bytes.size() != sizeof number)
        return std::nullopt;
    std::memcpy(&number, bytes.constData(), sizeof number);
    if (number < 0)
        return std::nullopt;
    return number;
}

bool acceptsDrop(int source, int proposed, int rowCount)
{
    // With source 2, proposals 2 and 3 both leave the row in place.
    return source >= 0 && source < rowCount && proposed >= 0 && proposed <= rowCount && proposed != source
        && proposed != source + 1;
}

// Lifting the row out shifts later ones up: 1 dropped before 4 ends at 3.
int destination(int source, int proposed) { return proposed > source ? proposed - 1 : proposed; }

} // namespace RowIndexDrag
