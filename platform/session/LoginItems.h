#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>

namespace tovana {

// The programs the user's desktop starts at login: the XDG autostart entries
// in $XDG_CONFIG_HOME/autostart/*.desktop. Only the user's own folder is
// read; the machine's entries (in $XDG_CONFIG_DIRS) are not the user's to
// remove. Main thread or any other: the files are small and local, read
// without blocking.
class LoginItems {
public:
    struct Item {
        // The entry's absolute path.
        QString file;
        // The program its Exec line starts: the first word, unquoted and
        // unescaped as desktop entries say ("%%" is "%"), exactly as written
        // (a name looked up in $PATH stays a bare name).
        QString program;

        friend bool operator==(const Item&, const Item&) = default;
    };

    virtual ~LoginItems() = default;

    // The entries in the order of their file names. Left out: the menu bar's
    // own entry, entries that are not applications, that are marked Hidden
    // (a user's way of switching off a machine-wide entry of that name) or
    // that start nothing; a file that cannot be read is logged and left out.
    virtual QList<Item> list() = 0;
    // Removes item's entry by deleting its file. Refused, with the reason,
    // for anything but a regular file (or a link to one) directly in the
    // user's autostart folder, and for the menu bar's own entry.
    virtual Status remove(const Item& item) = 0;

    // The file name of the menu bar's own entry, which `tovana-menubar
    // --install-autostart` writes and nothing here touches.
    static QString menuBarEntryName() { return QStringLiteral("tovana-menubar.desktop"); }

    // The user's login items. For main() only, which hands them on.
    static LoginItems& system();
};

// The program of a desktop entry's Exec value (after the value's own
// escapes are read): its first word, with the quoting rules of the Exec key;
// empty when there is none or the quoting is broken.
QString desktopEntryProgram(const QString& exec);

} // namespace tovana
