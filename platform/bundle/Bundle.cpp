/*
 * Loads bundle folders into a registry of shared Data objects and answers lookups for Info keys,
 * resources and localised text from them. Paths are made canonical before loadLocked() compares,
 * loads and registers them under the registry's mutex. The ways to find a bundle by file, by
 * address or by running program work out a folder and hand it to atPath(), while withIdentifier()
 * searches the registry first and the disk second. A loaded bundle changes only in its cache of
 * strings tables, which has its own mutex. mainBundle() may need the registry's mutex itself, so
 * it has to be called before that mutex is taken.
 */
#include "bundle/Bundle.h"

#include "bundle/StringsTable.h"
#include "plist/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <dlfcn.h>
#include <link.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace tovana {

// Filled in by loadLocked() or mainBundle() before a Bundle points to it, and read without a lock
// afterwards. Only the tables change later, so only they need a mutex.
struct Bundle::Data {
    QString path;
    QString resourcePath;
    QVariantMap info;
    bool standIn = false;
    QString standInExecutable;

    // Strings tables by table name and language list. Shared by every copy of
    // the bundle, so a table is read once however many copies ask.
    mutable QMutex tablesMutex;
    mutable QHash<QString, std::shared_ptr<const StringsTable>> tables;

    std::shared_ptr<const StringsTable> table(const QString& name) const;
};

namespace {

Q_LOGGING_CATEGORY(lcBundle, "tovana.bundle")

// Its address tells which module (executable or plug-in) this copy of the
// library is linked into.
const char moduleAnchor = 0;

QString infoPlistOf(const QString& bundleFolder)
{
    return bundleFolder + u"/Contents/Info.plist"_s;
}

// The mutex guards every other field. The registry owns its bundles, so one stays loaded after the
// last Bundle that used it is gone, until a lookup finds its Info.plist missing.
struct Registry {
    QMutex mutex;
    // In load order: the first bundle with an identifier wins.
    std::vector<std::shared_ptr<Bundle::Data>> bundles;
    QStringList searchPath;
    // Canonical paths withIdentifier() has already warned about, so that repeated searches do not
    // log the same bundle again.
    QSet<QString> reportedDamaged;
};

Registry& registry()
{
    // Built on first use, so it also works for callers that run during static initialisation.
    static Registry instance;
    return instance;
}

// Whether part (a name, type, subfolder or table, possibly with '/') stays
// inside the folder it is looked up in.
bool staysInside(const QString& part)
{
    if (part.startsWith(u'/') || part.contains(QChar(0)))
        return false;
    // Whole components are compared: "..icon" passes, while "a/../b" is refused even though it
    // would end up inside. An empty part passes, which lets callers leave out the type or
    // subfolder.
    for (const QStringView component : QStringView(part).split(u'/')) {
        if (component == u"..")
            return false;
    }
    return true;
}

// True means the caller has to give up its lookup; what says in the log which argument was at
// fault.
bool refuse(const QString& what, const QString& part)
{
    if (staysInside(part))
        return false;
    // The two-argument arg() replaces both places in one pass, so a "%1" or "%2" inside part is
    // printed as it is.
    qCWarning(lcBundle).noquote() << u"Refused the %1 \"%2\": it would lead out of the bundle"_s.arg(what, part);
    return true;
}

QString runningExecutable()
{
    // applicationFilePath() needs an application object. Before there is one, the path comes from
    // the /proc link, resolved to the real file.
    if (QCoreApplication::instance()) {
        const QString path = QCoreApplication::applicationFilePath();
        if (!path.isEmpty())
            return path;
    }
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
}

bool stillThere(const Bundle::Data& data)
{
    // Only existence is checked: an Info.plist edited after loading keeps its old values in the
    // registry.
    return QFileInfo::exists(infoPlistOf(data.path));
}

// Expects the registry to be locked and canonicalPath to be a folder.
Result<std::shared_ptr<Bundle::Data>> loadLocked(Registry& reg, const QString& canonicalPath)
{
    using R = Result<std::shared_ptr<Bundle::Data>>;
    // A path occurs at most once, because this search comes before the only push_back(). The loop
    // must stop after erase(), which invalidates the iterator; Bundles that still hold the erased
    // data keep it alive.
    for (auto it = reg.bundles.begin(); it != reg.bundles.end(); ++it) {
        if ((*it)->path != canonicalPath)
            continue;
        if (stillThere(**it))
            return *it;
        reg.bundles.erase(it);
        break;
    }

    const QString plistPath = infoPlistOf(canonicalPath);
    if (!QFileInfo::exists(plistPath))
        return R::failure(u"%1 is not a bundle: it has no Contents/Info.plist"_s.arg(canonicalPath));
    Result<QVariant> info = PropertyList::readFile(plistPath);
    if (!info)
        return R::failure(u"%1 is not a bundle: %2"_s.arg(canonicalPath, info.error()));
    // toMap() would quietly turn an array into an empty dictionary, and the bundle would load
    // without any keys.
    if (info->typeId() != QMetaType::QVariantMap)
        return R::failure(u"%1 is not a bundle: its Info.plist is not a dictionary"_s.arg(canonicalPath));

    auto data = std::make_shared<Bundle::Data>();
    data->path = canonicalPath;
    data->resourcePath = canonicalPath + u"/Contents/Resources"_s;
    data->info = info->toMap();
    // Registered only once everything has succeeded, so a folder that fails to load is tried
    // afresh on the next call.
    reg.bundles.push_back(data);
    return data;
}

// Gives one spelling for a folder reached through links or relative paths, which the registry's
// comparison of paths depends on. Empty when path is not a folder.
QString canonicalFolder(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isDir() ? fi.canonicalFilePath() : QString();
}

QString legacyLanguageName(QStringView code)
{
    // Older bundles name their localisations in English words.
    static const QHash<QString, QString> names = {
        {u"en"_s, u"English"_s}, {u"de"_s, u"German"_s},   {u"fr"_s, u"French"_s}, {u"es"_s, u"Spanish"_s},
        {u"it"_s, u"Italian"_s}, {u"nl"_s, u"Dutch"_s},    {u"ja"_s, u"Japanese"_s},
    };
    // Empty for a language without an old name; add() in userLocalizations() drops that.
    return names.value(code.toString());
}

const QStringList& fallbackLocalizations()
{
    static const QStringList names = {u"en"_s, u"English"_s, u"Base"_s};
    return names;
}

// Works the list out anew on each call, so a changed default locale takes effect at once. Each tag
// goes from specific to general: "de-AT" gives "de-AT", "de_AT", "de" and then "German", before
// the next tag gets its turn.
QStringList userLocalizations()
{
    QStringList out;
    // The names become folder names, so one with a slash or ".." is left out. A repeated name
    // keeps its first, more wanted place.
    auto add = [&out](const QString& name) {
        if (!name.isEmpty() && staysInside(name) && !name.contains(u'/') && !out.contains(name))
            out << name;
    };
    for (QString tag : QLocale().uiLanguages()) {
        tag.replace(u'_', u'-');
        // These locales stand for no language; without this the lookup would try folders such as
        // "C.lproj".
        if (tag == u"C" || tag == u"POSIX")
            continue;
        const QStringList parts = tag.split(u'-', Qt::SkipEmptyParts);
        for (qsizetype n = parts.size(); n >= 1; --n) {
            add(parts.first(n).join(u'-'));
            if (n > 1)
                add(parts.first(n).join(u'_'));
        }
        if (!parts.isEmpty())
            add(legacyLanguageName(parts.first()));
    }
    return out;
}

} // namespace

// Never returns null: a missing or damaged table gives an empty one. The mutex stays locked while
// the file is read, so threads asking for the same table at once cause a single read.
std::shared_ptr<const StringsTable> Bundle::Data::table(const QString& name) const
{
    const QStringList user = userLocalizations();
    // The languages are part of the key, so a change of locale leads to a new lookup while the
    // older tables stay cached. For "Localizable" and German the key is "Localizable", "de" and
    // "German" joined by line breaks.
    const QString cacheKey = name + u'\n' + user.join(u'\n');
    QMutexLocker lock(&tablesMutex);
    if (auto it = tables.constFind(cacheKey); it != tables.cend())
        return *it;

    // A table exists to be translated, so the user's language wins over an
    // untranslated copy in Resources itself; the development languages come
    // last.
    QStringList folders;
    for (const QString& lang : user)
        folders << resourcePath + u'/' + lang + u".lproj"_s;
    folders << resourcePath;
    for (const QString& lang : fallbackLocalizations()) {
        if (!user.contains(lang))
            folders << resourcePath + u'/' + lang + u".lproj"_s;
    }

    // This empty table is cached too when no file is found, so a file added later is not noticed
    // under the same key.
    auto loaded = std::make_shared<const StringsTable>();
    const QString fileName = name + u".strings"_s;
    for (const QString& folder : std::as_const(folders)) {
        const QString file = folder + u'/' + fileName;
        if (!QFileInfo(file).isFile())
            continue;
        Result<StringsTable> read = StringsTable::readFile(file);
        if (read)
            loaded = std::make_shared<const StringsTable>(std::move(read).value());
        else
            qCWarning(lcBundle).noquote() << u"Damaged strings table, its texts fall back to their keys: %1"_s.arg(read.error());
        // The first file found decides, even a damaged one. Keys it lacks are not looked for in
        // the later folders.
        break;
    }
    tables.insert(cacheKey, loaded);
    return loaded;
}

Result<Bundle> Bundle::atPath(const QString& path)
{
    const QString folder = path.isEmpty() ? QString() : canonicalFolder(path);
    if (folder.isEmpty())
        return Result<Bundle>::failure(u"%1 is not a bundle: no such folder"_s.arg(path));
    Registry& reg = registry();
    // Held across search and load, so two threads opening the same folder get the same data.
    QMutexLocker lock(&reg.mutex);
    Result<std::shared_ptr<Data>> data = loadLocked(reg, folder);
    if (!data)
        return Result<Bundle>::failure(data.error());
    return Bundle(*data);
}

Bundle Bundle::mainBundle()
{
    // The initialiser runs once, and other threads wait for it. It calls atPath(), which locks the
    // registry, so a caller that already held that lock would deadlock.
    static const Bundle main = [] {
        const QString executable = runningExecutable();
        const QDir macOS = QFileInfo(executable).absoluteDir();
        QDir contents = macOS;
        // cdUp() moves contents to the parent folder, so the dirName() after it names the folder
        // above MacOS. The order of the conditions matters.
        if (macOS.dirName() == u"MacOS" && contents.cdUp() && contents.dirName() == u"Contents") {
            QDir bundleDir = contents;
            if (bundleDir.cdUp()) {
                if (Result<Bundle> bundle = atPath(bundleDir.absolutePath()))
                    return *bundle;
                else
                    qCWarning(lcBundle).noquote() << bundle.error();
            }
        }
        auto data = std::make_shared<Data>();
        data->path = macOS.absolutePath();
        data->resourcePath = data->path;
        data->standIn = true;
        data->standInExecutable = executable;
        qCInfo(lcBundle).noquote()
            << u"%1 does not run from a bundle; its resources are looked up in %2"_s.arg(executable, data->path);
        return Bundle(data);
    }();
    return main;
}

Result<Bundle> Bundle::containing(const QString& filePath)
{
    const QFileInfo file(filePath);
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist; the absolute path then still
    // allows a search from its folder.
    QDir dir = QFileInfo(canonical.isEmpty() ? file.absoluteFilePath() : canonical).absoluteDir();
    // Starts with the file's own folder, so a file directly in Contents counts. The innermost
    // match ends the walk: if that bundle fails to load, the outer ones are not tried.
    do {
        if (dir.dirName() == u"Contents" && QFileInfo::exists(dir.filePath(u"Info.plist"_s))) {
            QDir bundleDir = dir;
            if (bundleDir.cdUp())
                return atPath(bundleDir.absolutePath());
        }
    } while (dir.cdUp());
    return Result<Bundle>::failure(u"%1 is not inside a bundle"_s.arg(filePath));
}

Result<Bundle> Bundle::containingAddress(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    // RTLD_DL_LINKMAP asks for the module's link map, whose l_name is the path it was loaded from.
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return Result<Bundle>::failure(u"no loaded module holds that address"_s);
    // The running program's own entry has no name.
    const QString module = (map->l_name && *map->l_name) ? QString::fromLocal8Bit(map->l_name) : runningExecutable();
    return containing(module);
}

Result<Bundle> Bundle::forThisModule()
{
    return containingAddress(&moduleAnchor);
}

Result<Bundle> Bundle::withIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return Result<Bundle>::failure(u"no bundle has an empty identifier"_s);
    // Fetched before the lock below, since the first call to mainBundle() may lock the registry
    // itself.
    const Bundle main = mainBundle();
    if (!main.isStandIn() && main.identifier() == identifier)
        return main;
    Registry& reg = registry();
    QMutexLocker lock(&reg.mutex);

    // Drops bundles whose Info.plist has gone on the way, so one that was removed cannot hide
    // another with the same identifier.
    for (auto it = reg.bundles.begin(); it != reg.bundles.end();) {
        if (!stillThere(**it)) {
            it = reg.bundles.erase(it);
            continue;
        }
        if ((*it)->info.value(u"CFBundleIdentifier"_s).toString() == identifier)
            return Bundle(*it);
        ++it;
    }

    // A copy, so adding the main bundle's Resources folder leaves the search path as it was set.
    QStringList folders = reg.searchPath;
    if (!main.isStandIn())
        folders << main.resourcePath();
    for (const QString& folder : std::as_const(folders)) {
        const QDir dir(folder);
        // Sorting by name makes the winner predictable when two bundles in a folder share an
        // identifier.
        for (const QString& child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString candidate = canonicalFolder(dir.filePath(child));
            if (candidate.isEmpty() || !QFileInfo::exists(infoPlistOf(candidate)))
                continue;
            // Bundles that do not match are registered as well, so the loop above finds them next
            // time without this walk.
            Result<std::shared_ptr<Data>> data = loadLocked(reg, candidate);
            if (!data) {
                if (!reg.reportedDamaged.contains(candidate)) {
                    reg.reportedDamaged.insert(candidate);
                    qCWarning(lcBundle).noquote() << data.error();
                }
                continue;
            }
            if ((*data)->info.value(u"CFBundleIdentifier"_s).toString() == identifier)
                return Bundle(*data);
        }
    }
    return Result<Bundle>::failure(u"no known bundle has the identifier %1"_s.arg(identifier));
}

void Bundle::setSearchPath(const QStringList& folders)
{
    Registry& reg = registry();
    QMutexLocker lock(&reg.mutex);
    // Replaces the whole list. Bundles already loaded from the former folders stay known.
    reg.searchPath = folders;
}

QStringList Bundle::searchPath()
{
    Registry& reg = registry();
    QMutexLocker lock(&reg.mutex);
    return reg.searchPath;
}

bool Bundle::isStandIn() const
{
    return d && d->standIn;
}

QString Bundle::bundlePath() const
{
    return d ? d->path : QString();
}

QString Bundle::identifier() const
{
    return infoValue(u"CFBundleIdentifier"_s).toString();
}

QVariantMap Bundle::infoDictionary() const
{
    return d ? d->info : QVariantMap();
}

QVariant Bundle::infoValue(const QString& key) const
{
    return d ? d->info.value(key) : QVariant();
}

QString Bundle::executablePath() const
{
    if (!d)
        return {};
    if (d->standIn)
        return d->standInExecutable;
    const QString name = infoValue(u"CFBundleExecutable"_s).toString();
    // The name comes from the Info.plist and is joined to a path below, so it is checked first.
    // This also covers a missing key, which gives an empty name.
    if (!isPlainExecutableName(name))
        return {};
    const QString path = d->path + u"/Contents/MacOS/"_s + name;
    return QFileInfo(path).isFile() ? path : QString();
}

bool Bundle::isPlainExecutableName(const QString& name)
{
    // Stricter than staysInside(): "tools/run" passes there but is refused here, because no
    // subfolder is allowed.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) && name != u"." && name != u"..";
}

QString Bundle::principalClass() const
{
    return infoValue(u"NSPrincipalClass"_s).toString();
}

QString Bundle::version() const
{
    const QString shortVersion = infoValue(u"CFBundleShortVersionString"_s).toString();
    return shortVersion.isEmpty() ? infoValue(u"CFBundleVersion"_s).toString() : shortVersion;
}

QString Bundle::resourcePath() const
{
    return d ? d->resourcePath : QString();
}

QStringList Bundle::localizations()
{
    QStringList out = userLocalizations();
    // A fallback the user's list already holds keeps its earlier place: German gives "de",
    // "German", "en", "English", "Base", while a user of English has "en" first anyway.
    for (const QString& name : fallbackLocalizations()) {
        if (!out.contains(name))
            out << name;
    }
    return out;
}

namespace {

// The folders a resource is looked for in, most wanted first.
QStringList resourceFolders(const QString& resourcePath, const QString& subfolder)
{
    const QString sub = subfolder.isEmpty() ? QString() : u'/' + subfolder;
    // Resources itself comes first here, unlike in Data::table(), so an unlocalised file hides its
    // translated copies.
    QStringList folders{resourcePath + sub};
    for (const QString& lang : Bundle::localizations())
        folders << resourcePath + u'/' + lang + u".lproj"_s + sub;
    return folders;
}

QString withoutLeadingDot(const QString& type)
{
    // Removes one dot only, so "png" and ".png" mean the same.
    return type.startsWith(u'.') ? type.mid(1) : type;
}

} // namespace

QString Bundle::pathForResource(const QString& name, const QString& type, const QString& subfolder) const
{
    if (!d || name.isEmpty())
        return {};
    const QString suffix = withoutLeadingDot(type);
    if (refuse(u"resource name"_s, name) || refuse(u"resource type"_s, suffix) || refuse(u"subfolder"_s, subfolder))
        return {};
    const QString fileName = suffix.isEmpty() ? name : name + u'.' + suffix;
    for (const QString& folder : resourceFolders(d->resourcePath, subfolder)) {
        const QString path = folder + u'/' + fileName;
        // Folders count as well as files, so nested bundles can be found this way.
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    }
    return {};
}

QStringList Bundle::pathsForResources(const QString& type, const QString& subfolder) const
{
    if (!d)
        return {};
    const QString suffix = withoutLeadingDot(type);
    if (refuse(u"resource type"_s, suffix) || refuse(u"subfolder"_s, subfolder))
        return {};
    // With an empty suffix this is just "." and is not used, since the filter below is then
    // skipped.
    const QString ending = u'.' + suffix;
    const bool listLproj = suffix == u"lproj";
    QStringList out;
    QSet<QString> seen;
    for (const QString& folder : resourceFolders(d->resourcePath, subfolder)) {
        const QDir dir(folder);
        // A folder that does not exist gives an empty list, so missing .lproj folders need no
        // check.
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!suffix.isEmpty() && !entry.endsWith(ending))
                continue;
            if (!listLproj && entry.endsWith(u".lproj"))
                continue;
            // Compares bare names across all the folders: "a.png" in Resources hides "a.png" in
            // "en.lproj".
            if (seen.contains(entry))
                continue;
            seen.insert(entry);
            out << QDir::cleanPath(dir.filePath(entry));
        }
    }
    return out;
}

QString Bundle::localizedString(const QString& key, const QString& defaultValue, const QString& table) const
{
    const QString fallback = defaultValue.isEmpty() ? key : defaultValue;
    if (!d)
        return fallback;
    const QString tableName = table.isEmpty() ? u"Localizable"_s : table;
    if (refuse(u"strings table"_s, tableName))
        return fallback;
    // The pointer needs no check, because table() always gives a table, if only an empty one.
    return d->table(tableName)->value(key, fallback);
}

} // namespace tovana
