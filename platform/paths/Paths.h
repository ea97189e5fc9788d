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
//   /Library/Sounds                suiteSounds(): the suite's own sounds
//   /System/Library/Sounds         <last of $XDG_DATA_DIRS holding sounds/freedesktop/stereo,
//                                   else the last of them>/sounds/freedesktop/stereo
//   /Applications/...              nothing (an empty text): no such place here
//
// Anything else is already a Linux path and is returned unchanged.
//
// The suite's own sounds (the hour bell, the quarter chimes, the alarm) are
// installed into <datadir>/tovana/sounds, and "/Library/Sounds" stands for
// that folder, so they show as the "Users Sounds:" group of the sound lists:
//   $TOVANA_SOUNDS_DIR when it is set to an absolute path (scripts/run.sh sets
//   it to <build>/share/tovana/sounds, where the build makes them), else the
//   first <dir>/tovana/sounds of $XDG_DATA_HOME and then $XDG_DATA_DIRS that
//   is a folder (`cmake --install build --prefix ~/.local` puts them in the
//   former), else <first of $XDG_DATA_DIRS>/tovana/sounds.
namespace tovana::Paths {

QString home();
QString configHome();          // $XDG_CONFIG_HOME or ~/.config
QString dataHome();            // $XDG_DATA_HOME or ~/.local/share
QStringList dataDirs();        // $XDG_DATA_DIRS or /usr/local/share:/usr/share
QStringList configDirs();      // $XDG_CONFIG_DIRS or /etc/xdg

// The folder of the suite's own sounds (see above).
QString suiteSounds();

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
