/*
 * Reads property-list arrays and merges a downloaded one into a local file. parse turns bytes into
 * a list, read adds the file's state and a reason, and mergeInto takes the local copy, has
 * MergeRules work out the result, turns it into XML and hands it to StoredFile. The state found by
 * the first read travels along to the final write.
 */
#include "SettingsLists.h"

#include "MergeRules.h"

#include "plist/PropertyList.h"

using namespace Qt::StringLiterals;

namespace SettingsLists {

using tovana::Status;
using tovana::StoredFile;

tovana::Result<QVariantList> parse(const QByteArray& bytes)
{
    const tovana::Result<QVariant> value = tovana::PropertyList::parse(bytes);
    if (!value)
        return tovana::Result<QVariantList>::failure(value.error());
    // The type must match exactly: toList() on a dictionary or a text would quietly give an empty
    // list, and a replacing merge could then write that out.
    if (value->typeId() != QMetaType::QVariantList)
        return tovana::Result<QVariantList>::failure(u"it holds no array"_s);
    return value->toList();
}

Read read(const QString& path)
{
    const StoredFile::Read file = StoredFile::read(path);
    if (file.state != StoredFile::State::Good)
        return {file.state, std::nullopt, file.state == StoredFile::State::Missing ? u"%1 is missing"_s.arg(path)
                                                                                   : file.reason};
    const tovana::Result<QVariantList> list = parse(file.bytes);
    if (!list)
        return {StoredFile::State::Damaged, std::nullopt, u"%1 does not read as a list: %2"_s.arg(path, list.error())};
    return {StoredFile::State::Good, *list, {}};
}

Status mergeInto(int tag, const std::optional<QVariantList>& remote, const QString& path,
                 const tovana::Clock& clock)
{
    const Read local = read(path);
    if (!MergeRules::isKnown(tag))
        return Status::failure(u"the merge option %1 is not one of 10 to 12 or 20 to 26; %2 is left as it was"_s
                                   .arg(tag)
                                   .arg(path));
    // A missing file passes and counts as an empty list through value_or below, so an appending
    // merge then holds only remote entries.
    if (MergeRules::startsFromLocal(tag) && local.state != StoredFile::State::Good
        && local.state != StoredFile::State::Missing)
        return Status::failure(u"%1; it is left as it was"_s.arg(local.reason));
    const MergeRules::Outcome outcome = MergeRules::merge(tag, remote, local.list.value_or(QVariantList()));
    if (outcome.kind == MergeRules::Outcome::Kind::NoRemoteList)
        return Status::failure(u"the downloaded copy of %1 is no list; the file is left as it was"_s.arg(path));
    // The XML is complete before the file is touched, so a list that cannot be written as a
    // property list changes nothing.
    const tovana::Result<QByteArray> bytes = tovana::PropertyList::toXml(outcome.list);
    if (!bytes)
        return Status::failure(bytes.error());
    // This is the state from read(), where a property list without an array is already Damaged,
    // not the Good that StoredFile gave it.
    const tovana::Result<StoredFile::Replaced> written = StoredFile::replaceAfterRead(path, *bytes, local.state, clock);
    if (!written)
        return Status::failure(written.error());
    return {};
}

} // namespace SettingsLists
