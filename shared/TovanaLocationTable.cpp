/*
 * Loads and saves the user's list of locations as a property list, choosing between two possible
 * files. Loading tries the newer file, then the older, then the list built into the bundle, and
 * takes the first that yields a list. Saving picks its file with saveTarget, converts the list to
 * XML, reads what is there now and passes the resulting state on with the new bytes. Both
 * directions share readList, which separates a file that is absent or unreadable from one that is
 * there but holds no list.
 */
#include "TovanaLocationTable.h"

#include "SharedLog.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "storage/StoredFile.h"

#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using tovana::debugLine;
using tovana::logLine;

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to its source file.
const QString TovanaLocation = u"Tovana Locations"_s;

namespace {

const QString formatVersionKey = u"LocationFormatVersion"_s;
const QString formatVersion = u"1.07"_s;

using tovana::StoredFile;

bool isRegularFile(const QString& path)
{
    return StoredFile::isRegularFile(path);
}

// The list a locations file holds: Good with the list, Missing, Damaged (it
// is there but holds no list) or Unreadable (not a regular file, no
// permission). Refusals are logged.
struct ListRead {
    StoredFile::State state = StoredFile::State::Missing;
    std::optional<QVariantList> list;
};

// The state starts as the one StoredFile reports, and a file whose bytes were read well is still
// turned into Damaged when they do not parse or hold something other than a list. Saving relies on
// that, because it passes this state to replaceAfterRead.
ListRead readList(const QString& path)
{
    ListRead out;
    const StoredFile::Read read = StoredFile::read(path);
    out.state = read.state;
    switch (read.state) {
    case StoredFile::State::Missing:
        return out;
    case StoredFile::State::Damaged:
    case StoredFile::State::Unreadable:
        logLine(lcShared(), u"Locations: %1"_s.arg(read.reason));
        return out;
    case StoredFile::State::Good:
        break;
    }
    const tovana::Result<QVariant> parsed = tovana::PropertyList::parse(read.bytes);
    if (!parsed) {
        logLine(lcShared(), u"Locations: %1: %2"_s.arg(path, parsed.error()));
        out.state = StoredFile::State::Damaged;
    } else if (parsed->typeId() != QMetaType::QVariantList) {
        logLine(lcShared(), u"Locations: %1 holds no list"_s.arg(path));
        out.state = StoredFile::State::Damaged;
    } else {
        // An empty list still counts as a list, so a user who removed every location gets an empty
        // list on the next load, not the built-in one.
        out.list = parsed->toList();
    }
    return out;
}

} // namespace

QString TovanaLocationTable::TovanaPathLocationFile()
{
    const QString path = tovana::Paths::resolveSymlinks(tovana::Paths::map(u"~/Library/"_s + TovanaLocation));
    debugLine(lcShared(), u"TovanaPathLocationFile=%1"_s.arg(path));
    return path;
}

QString TovanaLocationTable::newerLocationFile()
{
    return tovana::Paths::resolveSymlinks(tovana::Paths::map(u"~/Library/Application Support/"_s + TovanaLocation));
}

std::optional<QVariantList> TovanaLocationTable::defaultLocations(const tovana::Bundle& bundle)
{
    const QString path = bundle.pathForResource(u"LocationsConfig"_s, u"plist"_s);
    std::optional<QVariantList> list = path.isEmpty() ? std::nullopt : readList(path).list;
    logLine(lcShared(), list ? u"Default locations loaded"_s : u"Default locations failed to load"_s);
    return list;
}

std::optional<QVariantList> TovanaLocationTable::TovanaLoadLocationFile(const tovana::Bundle& bundle)
{
    return TovanaLoadLocationFile(bundle, tovana::SettingsDomain::standard());
}

std::optional<QVariantList> TovanaLocationTable::TovanaLoadLocationFile(const tovana::Bundle& bundle,
                                                                        tovana::SettingsDomain& own)
{
    // The version is written and read straight back; when the domain does not return it as text,
    // neither of the user's files is tried and the built-in list is used.
    own.setValue(formatVersionKey, formatVersion);
    if (!own.string(formatVersionKey))
        return defaultLocations(bundle);

    const QString older = TovanaPathLocationFile();
    const QString newer = newerLocationFile();
    debugLine(lcShared(), u"location path=%1"_s.arg(older), 2);

    debugLine(lcShared(), u"Trying: %1"_s.arg(newer), 2);
    if (isRegularFile(newer)) {
        if (std::optional<QVariantList> list = readList(newer).list) {
            debugLine(lcShared(), u"Restored Locations from: %1"_s.arg(newer));
            return list;
        }
    } else if (QFileInfo::exists(newer) && !QFileInfo(newer).isDir()) {
        readList(newer); // logs why a named pipe or a device is not read
    }
    if (isRegularFile(older)) {
        if (std::optional<QVariantList> list = readList(older).list) {
            debugLine(lcShared(), u"Restored Locations from Path = %1"_s.arg(older));
            return list;
        }
    }
    return defaultLocations(bundle);
}

QString TovanaLocationTable::saveTarget()
{
    const QString older = TovanaPathLocationFile();
    const QString newer = newerLocationFile();
    // Only an older file with no regular file at the newer place keeps saves at the older one;
    // with both, or neither, the newer is chosen. The contents are not looked at, so a damaged
    // newer file is still the target.
    if (isRegularFile(older) && !isRegularFile(newer))
        return older;
    return newer;
}

bool TovanaLocationTable::TovanaSaveLocationTable(const QVariantList& locations, const tovana::Clock& clock)
{
    const QString target = saveTarget();
    debugLine(lcShared(), u"Saving locations: %1"_s.arg(target), 2);
    // Converted before the disk is touched, so a list that cannot be expressed as a property list
    // leaves the existing file alone.
    const tovana::Result<QByteArray> xml = tovana::PropertyList::toXml(locations);
    tovana::Status written = xml ? tovana::Status()
                                 : tovana::Status::failure(u"the list holds values a property list cannot"_s);
    // Entered only when the conversion succeeded, which is what makes dereferencing xml below
    // valid.
    if (written) {
        // A file that will be replaced but cannot be read as a list is kept
        // beside itself first, so whatever the user had there can still be
        // recovered by hand; one that cannot be read at all is left alone.
        const StoredFile::State current = QFileInfo(target).isDir() ? StoredFile::State::Missing
                                                                    : readList(target).state;
        // A folder at the target arrives here as Missing, without readList having tried it or
        // logged anything about it.
        const auto replaced = StoredFile::replaceAfterRead(target, *xml, current, clock);
        if (!replaced)
            written = tovana::Status::failure(replaced.error());
        else if (!replaced->damagedCopy.isEmpty())
            logLine(lcShared(), u"Locations: the damaged %1 is kept as %2"_s.arg(target, replaced->damagedCopy));
    }
    // A failed conversion and a failed write both end here, each with its own reason in written.
    if (!written) {
        logLine(lcShared(), u"Unable to write: %1 (%2)"_s.arg(target, written.error()));
        QApplication::beep();
        return false;
    }
    debugLine(lcShared(), u"Locations Saved."_s);
    return true;
}
