#pragma once

#include "core/Result.h"
#include "storage/StoredFile.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tovana {
class Clock;
}

// The suite's settings files as Tovana Sync sees them: property-list arrays
// (the locations, the stock portfolio, the recurring alarms, ...) read and
// replaced whole through StoredFile.
namespace SettingsLists {

// A file read as a list.
struct Read {
    tovana::StoredFile::State state = tovana::StoredFile::State::Missing;
    std::optional<QVariantList> list; // Good only
    QString reason;                   // why there is no list
};

// A file that reads but holds no array is Damaged.
Read read(const QString& path);
// Downloaded bytes as a list; nothing when they are no property-list array.
tovana::Result<QVariantList> parse(const QByteArray& bytes);

// Merges remote into the local file at path by the option tag (see
// MergeRules) and writes the result as a whole (a temporary file, then
// renamed into place). Nothing is written, and the file stays as it was,
// when the option is unknown, when the option needs the remote list and
// there is none, or when an appending option finds a local file that does
// not read as a list (its entries would be lost). A damaged file that a
// replacing option writes over is kept as a copy first; one that cannot be
// read at all is never replaced. The clock stamps such copies.
tovana::Status mergeInto(int tag, const std::optional<QVariantList>& remote, const QString& path,
                         const tovana::Clock& clock);

} // namespace SettingsLists
