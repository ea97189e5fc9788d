/*
 * Reads the value of LSUIElement leniently and rewrites it in a bundle's property list.
 * writeUIElement() reads, checks, changes and serialises the whole list in memory before it
 * replaces the file, so a failure in any of those steps returns before anything is written.
 */
#include "DockIcon.h"

#include "bundle/Bundle.h"
#include "plist/PropertyList.h"
#include "storage/StoredFile.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace DockIcon {

namespace {

// An Info.plist is small; anything much larger is not one.
constexpr qsizetype maxInfoBytes = 1024 * 1024;

} // namespace

int uiElementValue(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Numbers are not narrowed to 0 and 1: an integer 2 is returned as 2.
    if (tovana::PropertyList::isIntegerType(value.typeId()) || tovana::PropertyList::isRealType(value.typeId()))
        return int(value.toLongLong());
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // " 1 " gives 1, while "yes" and "1.0" are no integers and give 0.
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? number : 0;
    }
    return 0;
}

std::optional<QString> getTovanaPath(const tovana::Bundle& bundle)
{
    if (!bundle.isValid() || bundle.isStandIn() || bundle.bundlePath().isEmpty())
        return std::nullopt;
    return bundle.bundlePath();
}

QString infoPlistPath(const QString& bundlePath) { return bundlePath + u"/Contents/Info.plist"_s; }

tovana::Status writeUIElement(const QString& path, int value, const tovana::Clock& clock)
{
    const tovana::StoredFile::Read read = tovana::StoredFile::read(path, maxInfoBytes);
    switch (read.state) {
    case tovana::StoredFile::State::Good:
        break;
    case tovana::StoredFile::State::Missing:
        return tovana::Status::failure(u"%1 does not exist"_s.arg(path));
    case tovana::StoredFile::State::Damaged:
    case tovana::StoredFile::State::Unreadable:
        return tovana::Status::failure(read.reason);
    }
    const tovana::Result<QVariant> parsed = tovana::PropertyList::parse(read.bytes);
    if (!parsed)
        return tovana::Status::failure(u"%1 is damaged: %2"_s.arg(path, parsed.error()));
    // toMap() gives an empty map for any other type, and writing that back would replace the whole
    // content with this single key.
    if (parsed->typeId() != QMetaType::QVariantMap)
        return tovana::Status::failure(u"%1 does not hold a dictionary"_s.arg(path));

    QVariantMap info = parsed->toMap();
    // Adds the key or overwrites it, whatever type it had before.
    info.insert(uiElementKey, qint64(value));
    const tovana::Result<QByteArray> bytes = tovana::PropertyList::toXml(info);
    if (!bytes)
        return tovana::Status::failure(bytes.error());
    // Only a read in state Good gets this far.
    const auto replaced = tovana::StoredFile::replaceAfterRead(path, *bytes, read.state, clock);
    if (!replaced)
        return tovana::Status::failure(replaced.error());
    return {};
}

} // namespace DockIcon
