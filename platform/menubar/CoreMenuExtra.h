#pragma once

#include "MenuBarExport.h"

#include <QString>

class QUrl;

// The main application's calls to the menu-bar server, under their historic
// names. A plug-in is added by the file address of its bundle, and found and
// removed by its bundle identifier. Each call goes to the server on the
// session bus, blocks for a bounded time at most (see MenuBarClient) and
// answers a MenuBarStatus as an int: 0 for success, non-zero otherwise
// (1 when no server answered).

// A loaded extra, as CoreMenuExtraGetMenuExtra() hands it out: its bundle
// identifier. Empty means none.
struct TOVANA_MENUBAR_EXPORT MenuExtraRef {
    QString identifier;

    bool isEmpty() const { return identifier.isEmpty(); }
};

// Asks the server to load the bundle at bundleFileUrl (a file: URL). Lower
// positions sit further left; the suite passes 999 for its own extras and 0
// for the enabler. The server loads the bundle before it answers, but callers
// learn the outcome with CoreMenuExtraGetMenuExtra().
TOVANA_MENUBAR_EXPORT int CoreMenuExtraAddMenuExtra(const QUrl& bundleFileUrl, int position);

// Status 0 and a non-empty *ref when the extra of that identifier is loaded;
// otherwise a non-zero status and an empty *ref. ref may be null.
TOVANA_MENUBAR_EXPORT int CoreMenuExtraGetMenuExtra(const QString& identifier, MenuExtraRef* ref);

// Unloads that extra from the bar (and from the list the server loads again
// when it starts).
TOVANA_MENUBAR_EXPORT int CoreMenuExtraRemoveMenuExtra(const MenuExtraRef& ref);
