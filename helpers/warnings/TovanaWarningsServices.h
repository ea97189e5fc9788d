#pragma once

namespace tovana {
class Bundle;
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
class KeyboardState;
class SettingsDomain;
class SoundService;
class SpeechService;
class WorkspaceServices;
} // namespace tovana

// Every outside service of the alarm window application "Tovana 2 Warnings",
// handed in by reference. main() makes it from the process's real services;
// tests make it from a virtual clock, an in-process notification centre and
// the recording fakes. Each must outlive whatever it is handed to.
struct TovanaWarningsServices {
    // The time of the header and of a snooze, and the clock every timer runs
    // on (the sound's repeats, the wait for the main application).
    tovana::Clock& clock;
    // Where alarms arrive and snoozes and "Customize..." go.
    tovana::DistributedNotificationCenter& notifications;
    tovana::SoundService& sound;
    tovana::SpeechService& speech;
    // Files, folders, web addresses and the help pages.
    tovana::DesktopServices& desktop;
    // How the main application and the bundles an alarm opens are found,
    // brought forward and started, and where their launch notices arrive.
    tovana::WorkspaceServices& workspace;
    // The suite settings domain ("com.norvane.Tovana2"): the alarm settings,
    // the header formats and the window's colours.
    tovana::SettingsDomain& settings;
    // The modifier keys; nothing in the window asks for them yet, but the
    // suite's programs read the keyboard only through this.
    const tovana::KeyboardState& keyboard;
    // The application's own bundle, as announced to the workspace: its
    // strings and icon, and the main application's bundle around it when
    // installed ("Tovana 2.app/Contents/Resources/TovanaWarnings.app").
    const tovana::Bundle& bundle;
};
