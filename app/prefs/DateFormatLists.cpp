/*
 * Loads three lists of date and time formats and translates between a position in a list, the text
 * shown there and the format it stands for. A list that cannot be used stays unset while the
 * others still load, and the lookups then answer with an empty or "nothing" value for it. Meaning
 * hangs on position: the last entry and a few fixed template places are treated specially, so the
 * order of entries in the list files matters as much as their text. The lookups change nothing and
 * leave storing a format to the caller.
 */
#include "DateFormatLists.h"

#include "AppLog.h"

#include "kelPaths.h"

#include "bundle/Bundle.h"
#include "plist/PropertyList.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

using List = DateFormatLists::List;

// The enumerator's value is the index into both the names table and m_lists, so all three must
// keep the same order.
int indexOf(List list) { return static_cast<int>(list); }

// The list of texts in the file at path, or nothing when it is missing, is
// a folder, or is not an array of texts.
std::optional<QStringList> readList(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return std::nullopt;
    const tovana::Result<QVariant> read = tovana::PropertyList::readFile(path);
    if (!read || read->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList entries;
    for (const QVariant& entry : read->toList()) {
        // One entry that is not text rejects the whole list; skipping it would shift the later
        // positions, on which templates and the custom item depend.
        if (entry.typeId() != QMetaType::QString)
            return std::nullopt;
        entries << entry.toString();
    }
    // An empty array is returned as an empty list, not as nothing; the caller tells the two apart.
    return entries;
}

// What each list is called: its file, its setting, the format taken when the
// setting holds none, and its log line (named as they always have been).
struct ListNames {
    QString baseName;
    QString key;
    QString defaultFormat;
    QString badListText;
};

const ListNames& namesOf(List list)
{
    static const std::array<ListNames, 3> names{{
        {u"DateFormats"_s, u"CustomDate"_s, u"%a %1d %b"_s, u"Bad DateFormats.plist file, %1"_s},
        {u"TimeFormats"_s, u"CustomTime"_s, u"%H:%M %Z"_s, u"Bad TimeFormatStr.plist file, %1"_s},
        {u"TimeLocFormats"_s, u"CustomLocTime"_s, u"%a %H:%M %z"_s, u"Bad TimeLocFormats.plist file, %1"_s},
    }};
    return names.at(size_t(indexOf(list)));
}

} // namespace

QString DateFormatLists::baseName(List list) { return namesOf(list).baseName; }

QString DateFormatLists::key(List list) { return namesOf(list).key; }

QString DateFormatLists::defaultFormat(List list) { return namesOf(list).defaultFormat; }

DateFormatLists::DateFormatLists(std::array<std::optional<QStringList>, 3> lists, const tovana::UserDateFormats& userFormats)
    : m_lists(std::move(lists)), m_userFormats(userFormats)
{
}

DateFormatLists DateFormatLists::read(const tovana::Bundle& bundle, const tovana::UserDateFormats& userFormats,
                                      const std::function<void()>& beep)
{
    std::array<std::optional<QStringList>, 3> lists;
    for (const List list : all) {
        const QString file = baseName(list) + u".plist"_s;
        QString tried = kelPaths::machineListFolder() + file;
        // The bundle is tried only when this gives nothing. An empty list found here counts as
        // read and is turned down further on.
        std::optional<QStringList> entries = readList(tried);
        if (!entries) {
            tried = bundle.pathForResource(baseName(list), u"plist"_s);
            // Without a resource path one is put together, so the log line below can name a file.
            if (tried.isEmpty())
                tried = bundle.resourcePath() + u'/' + file;
            entries = readList(tried);
        }
        if (!entries || entries->isEmpty()) {
            tovana::logLine(lcApp(), namesOf(list).badListText.arg(tried));
            if (beep)
                beep();
            // The slot stays unset, which makes complete() false, and the remaining lists are
            // still read.
            continue;
        }
        lists[indexOf(list)] = entries;
    }
    return DateFormatLists(std::move(lists), userFormats);
}

bool DateFormatLists::complete() const
{
    return m_lists[0].has_value() && m_lists[1].has_value() && m_lists[2].has_value();
}

QStringList DateFormatLists::entries(List list) const { return m_lists[indexOf(list)].value_or(QStringList()); }

namespace {

// The user's own format a template entry stands for, or nothing for an
// entry that is no template.
std::optional<QString> userFormatAt(List list, int index, const tovana::UserDateFormats& formats)
{
    // The location list has no templates, so each of its indexes gives nothing here.
    if (list == List::Date) {
        switch (index) {
        case 1: return formats.dateFormat;
        case 2: return formats.shortDateFormat;
        case 3: return formats.shortTimeDateFormat;
        default: return std::nullopt;
        }
    }
    if (list == List::Time) {
        switch (index) {
        case 1: return formats.timeFormat;
        case 2: return formats.shortTimeDateFormat;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

QString DateFormatLists::itemFormat(List list, int index) const
{
    const QStringList items = entries(list);
    if (index < 0 || index >= items.size())
        return {};
    QString entry = items.at(index);
    // The last entry is the custom item's title and is never filled in, even in a list so short
    // that it falls on a template's position.
    if (index != items.size() - 1) {
        if (const std::optional<QString> own = userFormatAt(list, index, m_userFormats)) {
            // Only the first placeholder is replaced; a template without one is shown as it
            // stands.
            const qsizetype at = entry.indexOf(u"%@"_s);
            if (at >= 0)
                entry.replace(at, 2, *own);
        }
    }
    return entry;
}

// An index outside the list gives an empty format, which is no divider.
bool DateFormatLists::isDivider(List list, int index) const { return itemFormat(list, index).startsWith(u'-'); }

std::optional<QString> DateFormatLists::formatFor(List list, int index, const std::optional<QString>& stored) const
{
    if (!m_lists[indexOf(list)])
        return std::nullopt;
    const QStringList items = entries(list);
    // Tested before the templates, so that in a date list of three entries index 2 is the custom
    // item and not the short date.
    if (index == items.size() - 1)
        return stored.value_or(defaultFormat(list));
    if (const std::optional<QString> own = userFormatAt(list, index, m_userFormats))
        return own;
    // With index -1 the first entry is returned.
    if (index < 0 || index >= items.size())
        return items.value(0);
    return items.at(index);
}

int DateFormatLists::selectionFor(List list, const std::optional<QString>& stored) const
{
    if (!m_lists[indexOf(list)])
        return -1;
    const QStringList items = entries(list);
    const int custom = int(items.size()) - 1;
    if (stored) {
        // Compares with the raw entries, templates included. A user's own format that was stored
        // through a template therefore selects the custom item unless some entry has exactly that
        // text.
        const int at = int(items.indexOf(*stored));
        // The last entry is the custom item's title, not a format.
        return at >= 0 && at < custom ? at : custom;
    }
    // The limit keeps the choice inside a short list: with four entries the custom item is 3, and
    // 3 is returned instead of 5.
    if (list == List::LocationTime)
        return std::min(5, custom);
    return custom;
}
