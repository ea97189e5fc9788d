/*
 * Works out what a local list holds after a download, from an option tag and the two lists alone,
 * without touching files or settings. merge rejects unknown tags, picks the starting list, deals
 * with a missing remote list and then passes the remote entries through takes. countLocation uses
 * the same test, so counting and merging agree on the locations the filters accept.
 */
#include "MergeRules.h"

#include "LocationRecord.h"

#include <QVariantMap>

namespace MergeRules {

namespace {

bool slotSet(const QVariant& entry, int slot)
{
    // Type and length are checked before at(), which must not get an index past the end. A record
    // that is too short fails for every slot, even one it does have.
    if (entry.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList record = entry.toList();
    return record.size() >= LocationRecord::SlotCount && isSet(record.at(slot));
}

} // namespace

bool startsFromLocal(int tag)
{
    return tag == 11 || tag == 24 || tag == 25 || tag == 26;
}

bool isKnown(int tag)
{
    return (tag >= 10 && tag <= 12) || (tag >= 20 && tag <= 26);
}

bool isSet(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool takes(int tag, const QVariant& entry)
{
    switch (tag) {
    case 12:
        return entry.typeId() == QMetaType::QVariantMap && isSet(entry.toMap().value(QStringLiteral("checked")));
    case 21:
    case 24:
        return slotSet(entry, LocationRecord::ShownFloating);
    case 22:
    case 25:
        return slotSet(entry, LocationRecord::ShownInMenu);
    case 23:
    case 26:
        return slotSet(entry, LocationRecord::ShownInMenu) || slotSet(entry, LocationRecord::ShownFloating);
    default:
        return true;
    }
}

Outcome merge(int tag, const std::optional<QVariantList>& remote, const QVariantList& local)
{
    if (!isKnown(tag))
        return {Outcome::Kind::UnknownOption, {}};
    QVariantList list = startsFromLocal(tag) ? local : QVariantList();
    if (!remote) {
        // Without a remote list the appending options give back the local entries.
        if (startsFromLocal(tag))
            return {Outcome::Kind::Write, list};
        return {Outcome::Kind::NoRemoteList, {}};
    }
    // An empty remote list is still written here and empties the local file; only an absent one
    // gives NoRemoteList.
    if (tag == 10 || tag == 20)
        return {Outcome::Kind::Write, *remote};
    // With tag 24, local A and B, and remote C with slot 11 set and D without, the result is A, B,
    // C.
    for (const QVariant& entry : *remote)
        if (takes(tag, entry))
            list.append(entry);
    return {Outcome::Kind::Write, list};
}

qsizetype countLocation(const QVariantList& list, int tag)
{
    if (tag < 21 || tag > 26)
        return list.size();
    return std::count_if(list.cbegin(), list.cend(), [tag](const QVariant& entry) { return takes(tag, entry); });
}

} // namespace MergeRules
