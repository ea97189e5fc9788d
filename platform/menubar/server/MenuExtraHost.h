#pragma once

#include "menubar/MenuBarClient.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QLibrary;

namespace tovana {

class MenuExtra;
class SettingsDomain;

// The plug-ins the server has loaded, in bar order, and the rules for loading
// and removing them. All on the main thread.
//
// Loading a bundle: its Info.plist (CFBundleIdentifier, NSPrincipalClass,
// CFBundleExecutable) is read, its library Contents/MacOS/<executable> is
// loaded and the factory TOVANA_MENU_EXTRA_FACTORY_SYMBOL_PREFIX<principal
// class> is called with the bundle's path. Anything missing, a factory that
// answers null or throws, and a refusal by the maker check each refuse the
// bundle with one log line saying why. One extra per identifier.
//
// The maker check: while the settings key RefuseUnknownMakers is true and no
// enabler is loaded, only identifiers that start with one of KnownMakers are
// accepted. An enabler (Info key TovanaMenuBarEnabler = true) is always
// accepted; the extras loaded while it was there stay when it goes.
//
// Libraries stay in memory once loaded: Qt keeps pointers into a library's
// code and data after its objects are gone (registered meta types, queued
// calls, a plug-in's own statics), so unmapping one would leave them dangling.
// A plug-in added again gets a new extra from the same library.
class MenuExtraHost : public QObject {
    Q_OBJECT

public:
    struct Entry; // one loaded plug-in

    // settings is the server's own domain: the remembered list and the
    // maker-check keys.
    explicit MenuExtraHost(SettingsDomain& settings, QObject* parent = nullptr);
    // Unloads what is still loaded, like unloadAll().
    ~MenuExtraHost() override;

    // Loads the bundle at bundlePath (absolute) at position (lower further
    // left; equal positions in the order added) and remembers it for the next
    // start. Ok when that identifier is loaded already (nothing changes).
    MenuBarStatus add(const QString& bundlePath, int position);
    bool isLoaded(const QString& identifier) const;
    // willUnload(), delete, and forget it for the next start. When an event
    // loop runs inside another (a plug-in's modal panel), the extra may have
    // code on the stack: it leaves the bar at once but is deleted once the
    // nested loop has ended.
    MenuBarStatus remove(const QString& identifier);

    // Loads the remembered bundles (enablers first, then in the order they
    // were added); a bundle that no longer loads is logged and dropped from
    // the list.
    void restore();
    // Removes every extra (willUnload, delete) without forgetting any: for
    // quitting.
    void unloadAll();

    // Deletes the removed extras that wait for a nested event loop to end,
    // once none runs. Also runs by itself every 100 ms while any wait.
    void deleteRetired();

    // Left to right.
    QList<MenuExtra*> extras() const;
    QList<LoadedMenuExtra> describe() const;

signals:
    // An extra came or went: the bar arranges its views again.
    void extrasChanged();

private:
    Result<std::unique_ptr<Entry>> load(const QString& bundlePath, int position);
    bool makerAccepted(const QString& identifier) const;
    bool enablerLoaded() const;
    void remember();
    void retire(std::unique_ptr<Entry> entry);

    SettingsDomain& m_settings;
    std::vector<std::unique_ptr<Entry>> m_entries; // bar order
    std::vector<std::unique_ptr<Entry>> m_retiring; // removed, waiting for nested loops to end
    quint64 m_nextSequence = 0;
    bool m_restoring = false;
};

} // namespace tovana
