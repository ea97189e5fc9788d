#pragma once

#include "MenuBarExport.h"

#include "core/Result.h"

#include <QList>
#include <QString>

#include <functional>

class QObject;

namespace tovana {

// What the menu-bar server's calls answer. 0 is success, as the main
// application's callers expect; everything else is a reason.
enum class MenuBarStatus : int {
    Ok = 0,
    NoServer = 1,   // no session bus, no server on it, or no answer in time
    NotLoaded = 2,  // no extra of that identifier is loaded
    Refused = 3,    // the bundle could not be loaded, or the server refused it
    BadRequest = 4, // an empty identifier, a relative or non-file bundle address
    Failed = 5,     // the server could not do it (e.g. write the snapshot)
    // A call that waits was made on the GUI thread (a programming error):
    // refused at once, nothing was asked of the server.
    WrongThread = 6,
};

// One extra the server has loaded, in bar order.
struct LoadedMenuExtra {
    QString identifier; // CFBundleIdentifier
    QString bundlePath; // absolute
    int position = 0;   // as given when it was added
};

// Calls to the menu-bar server on the session bus (bus name, object and
// interface in MenuBarNames.h), each bounded by a timeout (below): when no
// server answers in time the answer is NoServer (or a failure).
//
// Each call comes in two forms. The asynchronous one never waits: its
// handler runs later on the calling thread (the main thread), never before
// the call returns and not once context is gone. The *Blocking() one waits
// for the answer and handles no events meanwhile: it is for worker threads
// and command-line programs, and on the GUI thread it is refused at once
// (WrongThread, or a failure). The calls go over a private connection of this
// process, one per bus address, so they are never reordered with other
// traffic of the process. The blocking forms are safe from any thread.
class TOVANA_MENUBAR_EXPORT MenuBarClient {
public:
    using StatusHandler = std::function<void(MenuBarStatus)>;

    static constexpr int addTimeoutMs = 5000;   // the server loads the plug-in before it answers
    static constexpr int callTimeoutMs = 2000;  // finding, removing, listing
    static constexpr int headlessTimeoutMs = 5000; // snapshots and menu texts

    // The session bus named by DBUS_SESSION_BUS_ADDRESS when the call is
    // made (read afresh each time), else the platform's default session bus.
    MenuBarClient() = default;
    // The bus at that D-Bus address ("unix:path=..."), for tests.
    explicit MenuBarClient(const QString& busAddress) : m_busAddress(busAddress) {}

    // Asks the server to load the bundle at bundlePath (absolute). Positions
    // order the extras from left to right; equal positions keep the order
    // they were added in. Ok also when that identifier was loaded already.
    void addMenuExtra(const QString& bundlePath, int position, QObject* context, StatusHandler done) const;
    MenuBarStatus addMenuExtraBlocking(const QString& bundlePath, int position) const;
    // Ok when the extra of that bundle identifier is loaded.
    void getMenuExtra(const QString& identifier, QObject* context, StatusHandler done) const;
    MenuBarStatus getMenuExtraBlocking(const QString& identifier) const;
    // Removes that extra (willUnload, delete) and forgets it for the next start.
    void removeMenuExtra(const QString& identifier, QObject* context, StatusHandler done) const;
    MenuBarStatus removeMenuExtraBlocking(const QString& identifier) const;

    // What the command line asks (tovana-menubar --list, --print-menus,
    // --snapshot), in the waiting form only.
    Result<QList<LoadedMenuExtra>> listMenuExtrasBlocking() const;
    // Each extra with its title, accessible name, tool tip and menu, as
    // indented text (what `tovana-menubar --print-menus` prints).
    Result<QString> menuTextBlocking() const;
    // Writes the bar as a PNG file at pngPath (absolute), as the server
    // draws it: the full width of the bar, MenuExtra::barThickness() high
    // (times the screen's device pixel ratio).
    MenuBarStatus snapshotBlocking(const QString& pngPath) const;

private:
    QString m_busAddress;
};

// A short English text for a status, for log lines and the command line.
TOVANA_MENUBAR_EXPORT QString describeMenuBarStatus(MenuBarStatus status);

} // namespace tovana
