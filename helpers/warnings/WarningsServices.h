#pragma once

class WarningsLaunchServices;

namespace tovana {
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
class KeyboardState;
class SettingsDomain;
class SoundService;
class SpeechService;
} // namespace tovana

// The outside services of the alarm window application, all of them, each
// handed in by reference. main() makes the real ones (and is the only place
// that asks for the process's own); tests hand in a virtual clock, an
// in-process notification centre and the recording fakes. Each must outlive
// everything it is handed to.
struct WarningsServices {
    // The time of the header and of a snooze, and the clock every timer runs
    // on (the sound's repeats, the wait for the main application).
    tovana::Clock& clock;
    // Where alarms arrive and snoozes and "Customize..." go.
    tovana::DistributedNotificationCenter& notifications;
    tovana::SoundService& sound;
    tovana::SpeechService& speech;
    // Files, folders, web addresses and the help pages.
    tovana::DesktopServices& desktop;
    // The running programs, starting bundles, launch notices.
    WarningsLaunchServices& launching;
    // The suite settings domain ("com.norvane.Tovana2"): the alarm settings,
    // the header formats and the window's colours.
    tovana::SettingsDomain& settings;
    // The modifier keys; nothing in the window asks for them yet, but the
    // suite's programs read the keyboard only through this.
    const tovana::KeyboardState& keyboard;
};
