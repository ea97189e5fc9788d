#pragma once

#include "bundle/Bundle.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace tovana {
class Clock;
class SettingsDomain;
} // namespace tovana

// The file name of the user's world-clock locations ("Tovana Locations").
extern const QString TovanaLocation;

// The user's world-clock locations: a property-list array of LocationRecord
// arrays, kept in one file per user. Two places are known, the older
// "~/Library/Tovana Locations" and the newer
// "~/Library/Application Support/Tovana Locations" (both through Paths).
//
// Loading and saving agree on one file, so what is saved is what the next load
// reads:
//  - a regular file at the newer place is the list (when it is damaged, the
//    older file is read instead, and the next save replaces the damaged one);
//  - otherwise a regular file at the older place is the list, and saves keep
//    rewriting it there, so lists kept only there go on working;
//  - otherwise saves write the newer place and loads give the built-in list.
// Only regular files are read and written (through StoredFile): a folder, a
// named pipe or a device at either place is never read (the latter two are
// logged) and never replaced; such a thing at the older place sends saves to
// the newer place. A damaged file about to be replaced is first copied to
// "<name>.damaged-<yyyyMMdd-HHmmss>" beside itself (in the local time of the
// clock handed in), and only then replaced, so a failed write leaves both.
//
// No instances; main thread (or one thread at a time).
class TovanaLocationTable {
public:
    TovanaLocationTable() = delete;

    // The older place, with symbolic links resolved.
    static QString TovanaPathLocationFile();
    // The newer place, with symbolic links resolved.
    static QString newerLocationFile();

    // The list as the file holds it, else the built-in "LocationsConfig.plist"
    // of bundle, else none (callers treat none as an empty list). Records are
    // returned as read. Every load stores "1.07" under "LocationFormatVersion"
    // in own, this process's own settings domain.
    static std::optional<QVariantList> TovanaLoadLocationFile(const tovana::Bundle& bundle,
                                                              tovana::SettingsDomain& own);
    // The same with SettingsDomain::standard(), for callers not handed their
    // settings yet.
    static std::optional<QVariantList> TovanaLoadLocationFile(const tovana::Bundle& bundle);
    // The built-in list of bundle, or none.
    static std::optional<QVariantList> defaultLocations(const tovana::Bundle& bundle);

    // Writes the list in one atomic step to the place loads read. False (with
    // "Unable to write: <path>" logged and a beep) when it cannot be written;
    // the file there is then left as it was. The clock stamps the copy of a
    // damaged file.
    static bool TovanaSaveLocationTable(const QVariantList& locations, const tovana::Clock& clock);

    // Where the next save goes.
    static QString saveTarget();
};
