/*
 * Loads plug-in bundles, keeps them sorted by bar position, and saves the list so that a later
 * start can bring them back. add() has load() check the bundle and run its factory, then inserts
 * the entry, saves and emits extrasChanged(). remove() goes the other way, but puts off the
 * deletion while a nested event loop runs. restore() replays the saved list through add() with
 * saving held back. An entry is in m_entries while loaded and in m_retiring while it waits for
 * deletion.
 */
#include "MenuExtraHost.h"

#include "menubar/MenuBarNames.h"
#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraView.h"
#include "menubar/MenuExtraPlugin.h"

#include "bundle/Bundle.h"
#include "ServerLog.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QDir>
#include <QLibrary>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace tovana {

// Destroying an Entry does not delete its extra: whoever holds one must call unload() before
// letting it go.
struct MenuExtraHost::Entry {
    QString identifier;
    QString bundlePath;
    int position = 0;
    // Differs from the place in m_entries, which follows position; remember() sorts by it.
    quint64 sequence = 0; // order of adding
    bool enabler = false;
    std::unique_ptr<QLibrary> library;
    MenuExtra* extra = nullptr; // owned; deleted through unload()
    bool toldToUnload = false;  // willUnload() was called already

    // Tells the extra first, then deletes it, and lets go of the library last, because the extra's
    // destructor is code in that library. toldToUnload keeps the notice to one call when retire()
    // has already given it.
    void unload()
    {
        if (extra) {
            if (!toldToUnload)
                extra->willUnload();
            toldToUnload = true;
            delete extra;
            extra = nullptr;
        }
        if (library)
            library->unload(); // the code stays mapped (PreventUnloadHint)
    }
};

namespace {

using Factory = MenuExtra* (*)(const QString& bundlePath);

// The principal class becomes part of a symbol name; anything but a C
// identifier could name some other symbol of the library.
bool isIdentifier(const QString& text)
{
    static const QRegularExpression pattern(u"^[A-Za-z_][A-Za-z0-9_]{0,127}$"_s);
    return pattern.match(text).hasMatch();
}

bool isInteger(const QVariant& value)
{
    return tovana::PropertyList::isIntegerType(value.typeId());
}

// The marker must be a real boolean. A string or a number does not count, even where QVariant
// would convert it to true.
bool isEnabler(const Bundle& bundle)
{
    const QVariant marker = bundle.infoValue(menuBarNames::enablerInfoKey());
    return marker.typeId() == QMetaType::Bool && marker.toBool();
}

} // namespace

MenuExtraHost::MenuExtraHost(SettingsDomain& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
    m_settings.registerDefaults({
        {menuBarNames::refuseUnknownMakersKey(), false},
        {menuBarNames::knownMakersKey(), QVariantList{u"org.norvane.Tovana."_s}},
    });
}

// Entries still waiting are unloaded here whatever the loop level, since their timers end with
// this object.
MenuExtraHost::~MenuExtraHost()
{
    unloadAll();
    for (auto& entry : m_retiring)
        entry->unload();
}

// Has three outcomes: a failure with its reason, a null entry when the identifier is loaded
// already, or a finished entry that the caller must insert. The bundle is checked before its
// library is loaded, because loading already runs the library's static initialisers.
Result<std::unique_ptr<MenuExtraHost::Entry>> MenuExtraHost::load(const QString& bundlePath, int position)
{
    using Loaded = Result<std::unique_ptr<Entry>>;
    const Result<Bundle> bundle = Bundle::atPath(bundlePath);
    if (!bundle)
        return Loaded::failure(bundle.error());
    auto entry = std::make_unique<Entry>();
    entry->identifier = bundle->identifier();
    entry->bundlePath = bundle->bundlePath();
    entry->position = position;
    entry->enabler = isEnabler(*bundle);
    if (entry->identifier.isEmpty())
        return Loaded::failure(u"its Info.plist has no CFBundleIdentifier"_s);
    // Comes before the maker check, so adding a loaded extra again succeeds even if the check was
    // switched on in the meantime.
    if (isLoaded(entry->identifier))
        return std::unique_ptr<Entry>(); // nothing to do
    // An enabler is exempt itself, otherwise none could be loaded while the check is on.
    if (!entry->enabler && !makerAccepted(entry->identifier))
        return Loaded::failure(u"\"%1\" is not of a known maker (%2 is on and no enabler is loaded)"_s.arg(
            entry->identifier, menuBarNames::refuseUnknownMakersKey()));

    const QString principalClass = bundle->principalClass();
    if (!isIdentifier(principalClass))
        return Loaded::failure(u"its NSPrincipalClass \"%1\" is not a class name"_s.arg(principalClass));
    const QString libraryPath = bundle->executablePath();
    if (libraryPath.isEmpty())
        return Loaded::failure(u"it has no library (CFBundleExecutable \"%1\" is not in Contents/MacOS)"_s.arg(
            bundle->infoValue(u"CFBundleExecutable"_s).toString()));

    entry->library = std::make_unique<QLibrary>(libraryPath);
    // Must be set before load(). With the code kept mapped, pointers into it that outlive the
    // extra, such as those to functions or static data, stay valid.
    entry->library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!entry->library->load())
        return Loaded::failure(u"its library does not load: "_s + entry->library->errorString());
    const QByteArray symbol = QByteArray(TOVANA_MENU_EXTRA_FACTORY_SYMBOL_PREFIX) + principalClass.toLatin1();
    // resolve() finds the function by name alone; the plug-in has to define it with exactly the
    // signature of Factory.
    const auto factory = reinterpret_cast<Factory>(entry->library->resolve(symbol.constData()));
    if (!factory)
        return Loaded::failure(u"its library has no factory %1 for NSPrincipalClass %2"_s.arg(
            QString::fromLatin1(symbol), principalClass));

    MenuExtra* extra = nullptr;
    // An exception must not travel on into the event loop that delivered the call, so it becomes
    // an ordinary failure.
    try {
        extra = factory(entry->bundlePath);
    } catch (const std::exception& error) {
        return Loaded::failure(u"its factory failed: "_s + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return Loaded::failure(u"its factory failed"_s);
    }
    if (!extra)
        return Loaded::failure(u"its factory made no extra"_s);
    // The entry owns the extra from here on. The sequence number is taken only now, so failed
    // attempts use none.
    entry->extra = extra;
    entry->sequence = m_nextSequence++;
    return entry;
}

MenuBarStatus MenuExtraHost::add(const QString& bundlePath, int position)
{
    if (bundlePath.isEmpty() || !QDir::isAbsolutePath(bundlePath)) {
        logLine(lcMenuBarServer(), u"Refused menu extra \"%1\": bundles are added by absolute path"_s.arg(bundlePath));
        return MenuBarStatus::BadRequest;
    }
    // Another process (or a person) may have changed the maker check since.
    m_settings.synchronise();
    // Cleaning makes "/a/../b/X" into "/b/X" before the bundle is opened.
    Result<std::unique_ptr<Entry>> loaded = load(QDir::cleanPath(bundlePath), position);
    if (!loaded) {
        logLine(lcMenuBarServer(), u"Refused menu extra \"%1\": %2"_s.arg(bundlePath, loaded.error()));
        return MenuBarStatus::Refused;
    }
    std::unique_ptr<Entry> entry = std::move(loaded).value();
    // The extra keeps its old position; the one asked for now is ignored.
    if (!entry) {
        debugLine(lcMenuBarServer(), u"Menu extra \"%1\" is loaded already"_s.arg(bundlePath));
        return MenuBarStatus::Ok;
    }
    logLine(lcMenuBarServer(), u"Loaded menu extra %1 from \"%2\" at position %3"_s
                                   .arg(entry->identifier, entry->bundlePath)
                                   .arg(position));
    // Finds the first entry with a greater position, so equal positions keep their order of
    // adding. With 10, 20, 20, 30 loaded, a new 20 goes in at index 3, just before 30.
    const auto after = std::upper_bound(m_entries.begin(), m_entries.end(), position,
                                        [](int value, const auto& other) { return value < other->position; });
    m_entries.insert(after, std::move(entry));
    if (!m_restoring)
        remember();
    emit extrasChanged();
    return MenuBarStatus::Ok;
}

bool MenuExtraHost::isLoaded(const QString& identifier) const
{
    // Entries in m_retiring do not count, so an extra can be added again while its former instance
    // still waits for deletion.
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& entry) { return entry->identifier == identifier; });
}

MenuBarStatus MenuExtraHost::remove(const QString& identifier)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return entry->identifier == identifier; });
    if (found == m_entries.end())
        return MenuBarStatus::NotLoaded;
    // The entry leaves m_entries before anything else happens, so neither the saved list nor the
    // plug-in code run by retire() finds it there. The erase then removes the emptied slot.
    std::unique_ptr<Entry> entry = std::move(*found);
    m_entries.erase(found);
    logLine(lcMenuBarServer(), u"Removing menu extra %1"_s.arg(identifier));
    remember();
    retire(std::move(entry));
    emit extrasChanged();
    return MenuBarStatus::Ok;
}

void MenuExtraHost::retire(std::unique_ptr<Entry> entry)
{
    // Level 1 is the main loop alone. Anything deeper means a menu or dialog is running its own
    // loop, perhaps from this extra's code, and deleting the extra would pull it out from under
    // its caller.
    if (QThread::currentThread()->loopLevel() <= 1) {
        entry->unload();
        return;
    }
    // Out of the bar now; deleted when the nested loop is over.
    if (entry->extra) {
        entry->extra->willUnload();
        entry->toldToUnload = true;
        if (MenuExtraView* view = entry->extra->view())
            view->hide();
    }
    m_retiring.push_back(std::move(entry));
    QTimer::singleShot(100, this, &MenuExtraHost::deleteRetired);
}

// May be called at any time: with nothing waiting it returns, and inside a nested loop it tries
// again 100 ms later. Several timers may be pending; the late ones find the list empty.
void MenuExtraHost::deleteRetired()
{
    if (m_retiring.empty())
        return;
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(100, this, &MenuExtraHost::deleteRetired);
        return;
    }
    // Works on a local list because unload() runs plug-in code, which could lead back to retire()
    // and change m_retiring during the loop.
    std::vector<std::unique_ptr<Entry>> retiring = std::move(m_retiring);
    m_retiring.clear();
    for (auto& entry : retiring)
        entry->unload();
}

void MenuExtraHost::restore()
{
    const std::optional<QVariantList> remembered = m_settings.array(menuBarNames::loadedExtrasKey());
    if (!remembered) {
        // A missing key is normal and passes silently. A value of the wrong type is logged, and it
        // is not overwritten here.
        if (m_settings.contains(menuBarNames::loadedExtrasKey()))
            logLine(lcMenuBarServer(), u"The remembered menu extras (%1) are not a list; none are loaded"_s.arg(
                menuBarNames::loadedExtrasKey()));
        return;
    }
    struct Remembered {
        QString path;
        int position = 0;
        bool enabler = false;
    };
    std::vector<Remembered> wanted;
    bool dropped = false;
    for (const QVariant& item : *remembered) {
        const QVariantMap fields = item.toMap();
        const QVariant path = fields.value(u"Path"_s);
        const QVariant position = fields.value(u"Position"_s);
        // An item that is not a map gives an empty one and so fails this test too.
        if (path.typeId() != QMetaType::QString || !isInteger(position)) {
            logLine(lcMenuBarServer(), u"A remembered menu extra has no path or position; it is dropped"_s);
            dropped = true;
            continue;
        }
        // Read here only to learn whether it is an enabler. An unreadable bundle counts as none,
        // and add() reports the failure later.
        const Result<Bundle> bundle = Bundle::atPath(path.toString());
        wanted.push_back({path.toString(), position.toInt(), bundle && isEnabler(*bundle)});
    }
    // An enabler loaded later than the extras it let in must still come first.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Remembered& a, const Remembered& b) { return a.enabler && !b.enabler; });
    // The list is written once at the end: a plug-in that takes the server
    // down while loading must not cost the entries after it.
    m_restoring = true;
    for (const Remembered& item : wanted) {
        // add() also answers Ok for a duplicate, so only an unchanged count gives one away.
        const std::size_t loadedBefore = m_entries.size();
        if (add(item.path, item.position) != MenuBarStatus::Ok) {
            logLine(lcMenuBarServer(),
                    u"The remembered menu extra \"%1\" no longer loads; it is dropped"_s.arg(item.path));
            dropped = true;
        } else if (m_entries.size() == loadedBefore) {
            dropped = true; // a second bundle of an identifier already loaded
        }
    }
    m_restoring = false;
    // When everything loaded, the saved list is left as it is. Otherwise remember() rewrites it
    // from what is loaded now, which leaves out the dropped items.
    if (dropped)
        remember();
}

// Does not call remember(), so the saved list survives shutdown and the next start can restore it.
// The entries are moved out first, so plug-in code running during the unload sees an empty host.
void MenuExtraHost::unloadAll()
{
    std::vector<std::unique_ptr<Entry>> entries = std::move(m_entries);
    m_entries.clear();
    // Right to left, the reverse of how a bar fills.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        (*it)->unload();
    if (!entries.empty())
        emit extrasChanged();
}

// The pointers are borrowed and in bar order; they are valid only until the extra is removed or
// the host unloads.
QList<MenuExtra*> MenuExtraHost::extras() const
{
    QList<MenuExtra*> extras;
    for (const auto& entry : m_entries)
        extras.append(entry->extra);
    return extras;
}

QList<LoadedMenuExtra> MenuExtraHost::describe() const
{
    QList<LoadedMenuExtra> described;
    for (const auto& entry : m_entries)
        described.append({entry->identifier, entry->bundlePath, entry->position});
    return described;
}

bool MenuExtraHost::enablerLoaded() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const auto& entry) { return entry->enabler; });
}

// Everything passes while the check is off or an enabler is loaded. Otherwise the identifier must
// start with a listed prefix; an empty prefix is skipped because it would match every identifier.
bool MenuExtraHost::makerAccepted(const QString& identifier) const
{
    if (!m_settings.boolean(menuBarNames::refuseUnknownMakersKey()).value_or(false) || enablerLoaded())
        return true;
    const QVariantList makers = m_settings.array(menuBarNames::knownMakersKey()).value_or(QVariantList());
    return std::any_of(makers.begin(), makers.end(), [&](const QVariant& maker) {
        return maker.typeId() == QMetaType::QString && !maker.toString().isEmpty() &&
               identifier.startsWith(maker.toString());
    });
}

// Saves in order of adding, not bar order: A added at position 30 and then B at 10 show as B, A
// but are saved as A, B. restore() adds them in the saved order, enablers first.
void MenuExtraHost::remember()
{
    std::vector<const Entry*> inOrder;
    for (const auto& entry : m_entries)
        inOrder.push_back(entry.get());
    std::sort(inOrder.begin(), inOrder.end(), [](const Entry* a, const Entry* b) { return a->sequence < b->sequence; });
    QVariantList list;
    for (const Entry* entry : inOrder)
        list.append(QVariantMap{{u"Path"_s, entry->bundlePath}, {u"Position"_s, entry->position}});
    m_settings.setValue(menuBarNames::loadedExtrasKey(), list);
    // A failed save is only logged; the extras stay as they are, and add() or remove() still
    // answers Ok.
    if (const Status saved = m_settings.synchronise(); !saved)
        logLine(lcMenuBarServer(), u"The list of loaded menu extras could not be saved: "_s + saved.error());
}

} // namespace tovana

#include "moc_MenuExtraHost.cpp"
