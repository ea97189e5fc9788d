#pragma once

#include <QString>

// The menu extras the main application knows by bundle identifier, and the
// resources of its bundle (type "menu") that hold the suite's own.
namespace SuiteExtras {

// The clock, the to-do list and the application switcher.
inline const QString clockIdentifier = QStringLiteral("com.norvane.TovanaMenu2");
inline const QString clockResource = QStringLiteral("TovanaMenu");
inline const QString todoIdentifier = QStringLiteral("com.norvane.TovanaCAL");
inline const QString todoResource = QStringLiteral("VeskMenuExtra");
inline const QString switcherIdentifier = QStringLiteral("com.norvane.TovanaVob2");
inline const QString switcherResource = QStringLiteral("PordMenu");

// The desktop's own clock extra, which the suite's clock replaces: only removed.
inline const QString systemClockIdentifier = QStringLiteral("com.apple.menuextra.clock");

// The earlier version's clock and switcher: only tested and removed.
inline const QString oldClockIdentifier = QStringLiteral("com.pelorin.TovanaMenu");
inline const QString oldSwitcherIdentifier = QStringLiteral("com.pelorin.TovanaVob");

// The enabler plug-in that lifts the server's maker check.
inline const QString enablerResource = QStringLiteral("MenuCracker");

inline const QString resourceType = QStringLiteral("menu");

// The settings bits that ask for the optional extras: the to-do list in
// "MenuBarOptBits", the application switcher in "MenuItemOptBits".
constexpr qint64 todoWantedBit = 0x8;
constexpr qint64 switcherWantedBit = 0x2000;

} // namespace SuiteExtras
