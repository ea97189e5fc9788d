#pragma once

#include "MenuBarExport.h"

#include "core/Result.h"

#include <QList>
#include <QString>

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
};

// One extra the server has loaded, in bar order.
struct LoadedMenuExtra {
    QString identifier; // CFBundleIdentifier
    QString bundlePath; // absolute
    int position = 0;   // as given when it was added
};

// Calls to the menu-bar server on the session bus (bus name, object and
// interface in MenuBarNames.h).
//
// Every call is blocking with a bounded timeout (below) and handles no events
// meanwhile; when no server answers, it returns NoServer (or a failure)
// rather than waiting. The calls go over a private connection of this
// process, one per bus address, so they are never reordered with other
// traffic of the process. Safe from any thread.
class TOVANA_MENUBAR_EXPORT MenuBarClient {
public:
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
    MenuBarStatus addMenuExtra(const QString& bundlePath, int position) const;
    // Ok when the extra of that bundle identifier is loaded.
    MenuBarStatus getMenuExtra(const QString& identifier) const;
    // Removes that extra (willUnload, delete) and forgets it for the next start.
    MenuBarStatus removeMenuExtra(const QString& identifier) const;

    Result<QList<LoadedMenuExtra>> listMenuExtras() const;
    // Each extra with its title, accessible name, tool tip and menu, as
    // indented text (what `tovana-menubar --print-menus` prints).
    Result<QString> menuText() const;
    // Writes the bar as a PNG file at pngPath (absolute), as the server
    // draws it: the full width of the bar, MenuExtra::barThickness() high
    // (times the screen's device pixel ratio).
    MenuBarStatus snapshot(const QString& pngPath) const;

private:
    QString m_busAddress;
};

// A short English text for a status, for log lines and the command line.
TOVANA_MENUBAR_EXPORT QString describeMenuBarStatus(MenuBarStatus status);

} // namespace tovana
