#pragma once

#include <QString>

// Where the places the suite's files are named by live on this machine.
//
// The suite names its places the way its settings and files always have
// ("~/Library/Preferences/<domain>.plist", "~/Library/Application Support/...",
// "/Library/Application Support/Norvane Works/Tovana/", "/System/Library/Sounds").
// This module is the one place that turns them into Linux places, following the
// XDG base directory variables (read afresh on every call, so tests can point
// them at temporary folders). The relative layout and file names below each
// mapped folder stay as they are.
//
//   ~/Library/Preferences          $XDG_CONFIG_HOME/tovana/Preferences
//   ~/Library/Application Support  $XDG_DATA_HOME
//   ~/Library/Sounds               $XDG_DATA_HOME/sounds
//   ~/Library                      $XDG_DATA_HOME/tovana/Library
//   ~                              $HOME
//   /Library/Preferences           <first of $XDG_CONFIG_DIRS>/tovana/Preferences
//   /Library/Application Support   <first of $XDG_DATA_DIRS>
//   /Library/Sounds                <first of $XDG_DATA_DIRS>/sounds
//   /System/Library/Sounds         <last of $XDG_DATA_DIRS>/sounds/freedesktop/stereo
//   /Applications/...              nothing (an empty text): no such place here
//
// Anything else is already a Linux path and is returned unchanged.
namespace tovana::Paths {

QString home();
QString configHome();          // $XDG_CONFIG_HOME or ~/.config
QString dataHome();            // $XDG_DATA_HOME or ~/.local/share
QStringList dataDirs();        // $XDG_DATA_DIRS or /usr/local/share:/usr/share
QStringList configDirs();      // $XDG_CONFIG_DIRS or /etc/xdg

// The Linux place for a suite place; empty when the place has no counterpart.
QString map(const QString& suitePath);

// Expands a leading "~" (through map()) and leaves other paths as they are.
QString expandTilde(const QString& path);

// The path with symbolic links resolved; a path that does not exist is
// returned unchanged.
QString resolveSymlinks(const QString& path);

// Shorthands for the folders most code asks for.
QString userPreferences();               // map("~/Library/Preferences")
QString userApplicationSupport();        // map("~/Library/Application Support")
QString machineApplicationSupport();     // map("/Library/Application Support")

} // namespace tovana::Paths
