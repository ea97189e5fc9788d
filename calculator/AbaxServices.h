#pragma once

#include "AbaxEngineServices.h"

namespace tovana {
class Bundle;
class Clipboard;
class Clock;
class DesktopServices;
class NotificationCenter;
class SettingsDomain;
class SoundService;
class StatusNotifier;
} // namespace tovana

// What the floating calculator is handed: the main application fills it in
// from its Tovana2Services (tests from fakes). Every member is a reference
// that outlives the calculator.
struct AbaxServices {
    // The window's fade and idle-hide ticks, and the time of the last key.
    tovana::Clock& clock;
    // The application's local notification centre, which carries
    // "AbaxPreferencesChanged".
    tovana::NotificationCenter& notifications;
    // The suite's settings domain, where the calculator's settings live.
    tovana::SettingsDomain& settings;
    // Copy, cut and paste.
    tovana::Clipboard& clipboard;
    // The calculator's icon in the menu bar (and other desktops' panels).
    tovana::StatusNotifier& statusNotifier;
    // Opens the calculator's read-me.
    tovana::DesktopServices& desktop;
    // The beep of a paste without text.
    tovana::SoundService& sound;
    // The main application's bundle, which holds the read-me.
    const tovana::Bundle& bundle;

    AbaxEngineServices engine() const { return {clock, notifications, settings}; }
};
