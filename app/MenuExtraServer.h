#pragma once

#include "menubar/CoreMenuExtra.h"

#include <QString>

#include <functional>

class QObject;
class QUrl;

// The menu-bar server as the main application and the quit-all tool reach
// it: a plug-in is added by the file address of its bundle, and found and
// removed by its bundle identifier. Every call answers later on the main
// thread, never before it returns and not once context is gone, with a
// status as an int (0 for success; see CoreMenuExtra.h).
//
// system() is the server on the session bus (the CoreMenuExtra calls);
// tests hand in a FakeMenuExtraServer. Main thread only.
class MenuExtraServer {
public:
    using StatusHandler = std::function<void(int status)>;
    using RefHandler = std::function<void(int status, const MenuExtraRef& ref)>;

    virtual ~MenuExtraServer() = default;

    // Asks the server to load the bundle at bundleFileUrl at that position
    // (lower is further left). The answer says little: callers learn the
    // outcome with getMenuExtra().
    virtual void addMenuExtra(const QUrl& bundleFileUrl, int position, QObject* context, StatusHandler done) = 0;
    // Status 0 and a non-empty ref when the extra of that identifier is loaded.
    virtual void getMenuExtra(const QString& identifier, QObject* context, RefHandler done) = 0;
    virtual void removeMenuExtra(const MenuExtraRef& ref, QObject* context, StatusHandler done) = 0;

    // The menu-bar server of the session bus. For main(), which hands it on.
    static MenuExtraServer& system();

protected:
    MenuExtraServer() = default;
    MenuExtraServer(const MenuExtraServer&) = default;
    MenuExtraServer& operator=(const MenuExtraServer&) = default;
};
