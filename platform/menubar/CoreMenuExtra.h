#pragma once

#include "MenuBarExport.h"

#include <QString>

#include <functional>

class QObject;
class QUrl;

// The main application's calls to the menu-bar server, under their historic
// names. A plug-in is added by the file address of its bundle, and found and
// removed by its bundle identifier. Each call goes to the server on the
// session bus without waiting for it: the answer, a MenuBarStatus as an int
// (0 for success, non-zero otherwise; 1 when no server answered in time, see
// MenuBarClient), comes to the handler later on the main thread, never
// before the call returns and not once context is gone. Main thread only.

// A loaded extra, as CoreMenuExtraGetMenuExtra() hands it out: its bundle
// identifier. Empty means none.
struct TOVANA_MENUBAR_EXPORT MenuExtraRef {
    QString identifier;

    bool isEmpty() const { return identifier.isEmpty(); }
};

using MenuExtraStatusHandler = std::function<void(int status)>;
// The status, and the extra when the status is 0 (else an empty one).
using MenuExtraRefHandler = std::function<void(int status, const MenuExtraRef& ref)>;

// Asks the server to load the bundle at bundleFileUrl (a file: URL). Lower
// positions sit further left; the suite passes 999 for its own extras and 0
// for the enabler. The server loads the bundle before it answers, but callers
// learn the outcome with CoreMenuExtraGetMenuExtra().
TOVANA_MENUBAR_EXPORT void CoreMenuExtraAddMenuExtra(const QUrl& bundleFileUrl, int position, QObject* context,
                                                     MenuExtraStatusHandler done);

// Status 0 and a non-empty ref when the extra of that identifier is loaded;
// otherwise a non-zero status and an empty ref.
TOVANA_MENUBAR_EXPORT void CoreMenuExtraGetMenuExtra(const QString& identifier, QObject* context,
                                                     MenuExtraRefHandler done);

// Unloads that extra from the bar (and from the list the server loads again
// when it starts).
TOVANA_MENUBAR_EXPORT void CoreMenuExtraRemoveMenuExtra(const MenuExtraRef& ref, QObject* context,
                                                        MenuExtraStatusHandler done);
