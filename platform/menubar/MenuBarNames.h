#pragma once

#include <QString>

// The names the menu-bar server and its clients agree on: where the server is
// on the session bus, and its own settings domain with the keys it reads.
namespace tovana::menuBarNames {

// The well-known bus name, object path and interface of the server.
inline QString busName() { return QStringLiteral("org.norvane.Tovana.MenuBar"); }
inline QString objectPath() { return QStringLiteral("/org/norvane/Tovana/MenuBar"); }
inline QString interfaceName() { return QStringLiteral("org.norvane.Tovana.MenuBar"); }

// The server's own settings domain. It is also the standard domain of every
// plug-in it hosts (their "host settings").
inline QString settingsDomain() { return QStringLiteral("org.norvane.Tovana.MenuBar"); }

// Array of dictionaries {"Path": text, "Position": integer}, in the order the
// extras were added: what the server loads again when it starts.
inline QString loadedExtrasKey() { return QStringLiteral("MenuExtras"); }
// Boolean, default false: refuse plug-ins of unknown makers until an enabler
// plug-in is loaded.
inline QString refuseUnknownMakersKey() { return QStringLiteral("RefuseUnknownMakers"); }
// Array of texts, default ["org.norvane.Tovana."]: identifier prefixes of the
// makers that are always accepted.
inline QString knownMakersKey() { return QStringLiteral("KnownMakers"); }

// Boolean key of a plug-in's Info.plist: true marks an enabler, which is
// always accepted and lifts the maker check while it is loaded.
inline QString enablerInfoKey() { return QStringLiteral("TovanaMenuBarEnabler"); }

} // namespace tovana::menuBarNames
