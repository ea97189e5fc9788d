#pragma once

#include "core/Result.h"

#include <QString>

namespace tovana {

// The XDG autostart entry that starts the menu-bar server at login:
// the desktop-entry template shipped with the server, its Exec line naming
// executablePath (quoted as desktop entries want).
QString autostartEntry(const QString& executablePath);

// Writes that entry as $XDG_CONFIG_HOME/autostart/tovana-menubar.desktop
// (replacing an older one) and answers its path.
Result<QString> installAutostart(const QString& executablePath);

} // namespace tovana
