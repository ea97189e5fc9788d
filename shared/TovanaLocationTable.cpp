#include "TovanaLocationTable.h"

#include "SharedLog.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using tovana::debugLine;
using tovana::logLine;

const QString TovanaLocation = u"Tovana Locations"_s;

namespace {

const QString formatVersionKey = u"LocationFormatVersion"_s;
const QString formatVersion = u"1.07"_s;

bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

std::optional<QVariantList> readList(const QString& path)
{
    const tovana::Result<QVariant> read = tovana::PropertyList::readFile(path);
    if (!read) {
        logLine(lcShared(), u"Locations: %1"_s.arg(read.error()));
        return std::nullopt;
    }
    if (read->typeId() != QMetaType::QVariantList) {
        logLine(lcShared(), u"Locations: %1 holds no list"_s.arg(path));
        return std::nullopt;
    }
    return read->toList();
}

// A file that will be replaced but cannot be read as a list is kept beside
// itself, so whatever the user had there can still be recovered by hand.
bool keepDamagedAside(const QString& path)
{
    if (!isRegularFile(path) || readList(path))
        return true;
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = path + u".damaged-"_s + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + u".damaged-"_s + stamp + u'-' + QString::number(n);
    if (!QFile::rename(path, aside)) {
        logLine(lcShared(), u"Locations: cannot keep the damaged %1 aside"_s.arg(path));
        return false;
    }
    logLine(lcShared(), u"Locations: the damaged %1 is kept as %2"_s.arg(path, aside));
    return true;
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
    std::optional<QVariantList> list = path.isEmpty() ? std::nullopt : readList(path);
    logLine(lcShared(), list ? u"Default locations loaded"_s : u"Default locations failed to load"_s);
    return list;
}

std::optional<QVariantList> TovanaLocationTable::TovanaLoadLocationFile(const tovana::Bundle& bundle)
{
    tovana::SettingsDomain& own = tovana::SettingsDomain::standard();
    own.setValue(formatVersionKey, formatVersion);
    if (!own.string(formatVersionKey))
        return defaultLocations(bundle);

    const QString older = TovanaPathLocationFile();
    const QString newer = newerLocationFile();
    debugLine(lcShared(), u"location path=%1"_s.arg(older), 2);

    debugLine(lcShared(), u"Trying: %1"_s.arg(newer), 2);
    if (isRegularFile(newer)) {
        if (std::optional<QVariantList> list = readList(newer)) {
            debugLine(lcShared(), u"Restored Locations from: %1"_s.arg(newer));
            return list;
        }
    }
    if (isRegularFile(older)) {
        if (std::optional<QVariantList> list = readList(older)) {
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
    if (isRegularFile(older) && !isRegularFile(newer))
        return older;
    return newer;
}

bool TovanaLocationTable::TovanaSaveLocationTable(const QVariantList& locations)
{
    const QString target = saveTarget();
    debugLine(lcShared(), u"Saving locations: %1"_s.arg(target), 2);
    tovana::Status written = tovana::PropertyList::isPropertyList(locations)
                                 ? tovana::Status()
                                 : tovana::Status::failure(u"the list holds values a property list cannot"_s);
    if (written && !keepDamagedAside(target))
        written = tovana::Status::failure(u"the damaged file could not be kept aside"_s);
    if (written)
        written = tovana::PropertyList::writeFile(target, locations);
    if (!written) {
        logLine(lcShared(), u"Unable to write: %1 (%2)"_s.arg(target, written.error()));
        QApplication::beep();
        return false;
    }
    debugLine(lcShared(), u"Locations Saved."_s);
    return true;
}
