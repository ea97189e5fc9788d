#include "WarnMeLists.h"

#include "SharedLog.h"
#include "kelPaths.h"

#include "plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

std::optional<QVariantList> readList(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    const tovana::Result<QVariant> read = tovana::PropertyList::readFile(path);
    if (!read || read->typeId() != QMetaType::QVariantList) {
        tovana::logLine(lcShared(), u"%1 is not a list of texts: %2"_s.arg(path, read ? u"not an array"_s : read.error()));
        return std::nullopt;
    }
    return read->toList();
}

} // namespace

std::optional<QVariantList> loadWarnMeList(const QString& listName, const QString& defaultPath)
{
    const QString fileName = listName + u".plist"_s;
    for (const QString& path : {QDir(kelPaths::userSupportFolder()).filePath(fileName),
                                QDir(kelPaths::machineListFolder()).filePath(fileName), defaultPath}) {
        if (std::optional<QVariantList> entries = readList(path))
            return entries;
    }
    return std::nullopt;
}

QStringList loadWarnMeTitles(const QString& listName, const QString& defaultPath)
{
    QStringList entries;
    for (const QVariant& entry : loadWarnMeList(listName, defaultPath).value_or(QVariantList())) {
        if (entry.typeId() == QMetaType::QString)
            entries << entry.toString();
        else if (tovana::PropertyList::isIntegerType(entry.typeId()))
            entries << QString::number(entry.toLongLong());
    }
    return entries;
}
