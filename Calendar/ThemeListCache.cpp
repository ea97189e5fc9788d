/*
 * Turns the theme list between its property-list form and DownloadableTheme entries, keeps it in a
 * cache file and builds the download menu from it. What is read from disk passes StoredFile, the
 * property-list parser and then fromPropertyList(), which checks each entry again. Nothing is
 * remembered between calls, so write() relies on its caller to pass on the state that read()
 * found.
 */
#include "ThemeListCache.h"

#include "CalendarTheme.h"
#include "CalendarThemeFolders.h"

#include "kelPaths.h"
#include "plist/PropertyList.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

} // namespace

tovana::Result<ThemeListCache::Parsed> ThemeListCache::fromPropertyList(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return tovana::Result<Parsed>::failure(u"the theme list is not an array"_s);
    const QVariantList entries = value.toList();
    Parsed parsed;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The cap counts the themes kept, not the entries seen, so refused entries use up none of
        // it. With 503 good entries the loop stops at i = 500 and notes "entries 501 to 503: more
        // than 500 themes".
        if (parsed.themes.size() == maxThemes) {
            parsed.skipped.append(
                u"entries %1 to %2: more than %3 themes"_s.arg(i + 1).arg(entries.size()).arg(maxThemes));
            break;
        }
        const QVariant& entry = entries.at(i);
        // An entry that is no list becomes an empty one, so the size test below refuses it before
        // fields.at() could go out of range.
        const QVariantList fields = entry.typeId() == QMetaType::QVariantList ? entry.toList() : QVariantList();
        if (fields.size() != 2 || !isText(fields.at(0)) || !isText(fields.at(1))) {
            parsed.skipped.append(u"entry %1: not a name and a description"_s.arg(i + 1));
            continue;
        }
        const QString name = fields.at(0).toString();
        if (const tovana::Status allowed = CalendarTheme::checkServerName(name); !allowed) {
            parsed.skipped.append(u"entry %1: %2"_s.arg(i + 1).arg(allowed.error()));
            continue;
        }
        parsed.themes.append({name, fields.at(1).toString()});
    }
    return parsed;
}

QVariant ThemeListCache::toPropertyList(const QList<DownloadableTheme>& themes)
{
    QVariantList list;
    list.reserve(themes.size());
    // The inner list is wrapped in a QVariant so that append() adds it as one entry; a bare
    // QVariantList would have its two texts appended separately.
    for (const DownloadableTheme& theme : themes)
        list.append(QVariant(QVariantList{theme.name, theme.description}));
    return list;
}

QString ThemeListCache::path()
{
    return QDir(kelPaths::userMakerSupportPath()).filePath(u"themes.plist"_s);
}

std::optional<double> ThemeListCache::ageInDays(const QString& path, const QDateTime& now)
{
    if (!tovana::StoredFile::isRegularFile(path))
        return std::nullopt;
    const std::optional<tovana::FileStamp> stamp = tovana::StoredFile::stampOf(path);
    if (!stamp)
        return std::nullopt;
    // Milliseconds and nanoseconds are both brought to seconds first. A file changed 302400
    // seconds before now gives 3.5 days; one dated after now gives a negative age, which isFresh()
    // refuses.
    const double seconds = double(now.toMSecsSinceEpoch()) / 1000.0 - double(stamp->modifiedNs) / 1e9;
    return seconds / 86400.0;
}

ThemeListCache::Read ThemeListCache::read(const QString& path)
{
    const tovana::StoredFile::Read file = tovana::StoredFile::read(path, maxListBytes);
    Read read;
    read.state = file.state;
    read.reason = file.reason;
    if (file.state != tovana::StoredFile::State::Good)
        return read;
    const tovana::Result<QVariant> value = tovana::PropertyList::parse(file.bytes);
    tovana::Result<Parsed> list =
        value ? fromPropertyList(*value) : tovana::Result<Parsed>::failure(value.error());
    if (!list) {
        // The bytes could be read but hold no list, so Good must not stay: write() goes by this
        // state.
        read.state = tovana::StoredFile::State::Damaged;
        read.reason = u"%1: %2"_s.arg(path, list.error());
        return read;
    }
    read.list = std::move(list).value();
    return read;
}

tovana::Status ThemeListCache::write(const QString& path, const QList<DownloadableTheme>& themes,
                                     tovana::StoredFile::State current, const tovana::Clock& clock)
{
    const tovana::Result<QByteArray> bytes = tovana::PropertyList::toXml(toPropertyList(themes));
    if (!bytes)
        return tovana::Status::failure(bytes.error());
    const auto replaced = tovana::StoredFile::replaceAfterRead(path, *bytes, current, clock);
    return replaced ? tovana::Status() : tovana::Status::failure(replaced.error());
}

QList<DownloadMenuItem> ThemeListCache::menuItems(const QList<DownloadableTheme>& list)
{
    QList<DownloadMenuItem> items;
    for (const DownloadableTheme& theme : list) {
        const std::optional<CalendarThemeFolders::Theme> here = CalendarThemeFolders::find(theme.name);
        if (here && here->isComplete())
            continue;
        const QString title = u"%1 - %2"_s.arg(theme.name, theme.description);
        // Only the title gets the prefix; the second field stays the bare name, which is what the
        // download needs.
        items.prepend({here && here->isInstalled() ? u"Incomplete: "_s + title : title, theme.name});
    }
    return items;
}
