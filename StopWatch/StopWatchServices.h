#pragma once

namespace tovana {
class Bundle;
class Clock;
class ColourPanel;
class DistributedNotificationCenter;
class FontPanel;
class SettingsDomain;
class SoundService;
} // namespace tovana

// What the stopwatch is handed by the application that shows it, by
// reference; each must outlive the stopwatch.
struct StopWatchServices {
    // The run's time is read on its monotonic reading; its timers tick.
    tovana::Clock& clock;
    // The clock extra's count-down announcements.
    tovana::DistributedNotificationCenter& notifications;
    // The suite settings domain ("swSettings", "swSoundPath", "swTextColor",
    // "swTextFont"), of the application's own store.
    tovana::SettingsDomain& suite;
    // The alert sound and the beeps.
    tovana::SoundService& sound;
    // The application's bundle: its strings table and its built-in list of
    // warn-me durations.
    const tovana::Bundle& bundle;
    // The application's shared panels: the digits' colour and font.
    tovana::ColourPanel& colourPanel;
    tovana::FontPanel& fontPanel;
};
