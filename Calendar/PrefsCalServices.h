#pragma once

namespace tovana {
class Bundle;
class Clock;
class ColourPanel;
class DesktopServices;
class DistributedNotificationCenter;
class FontPanel;
class HotKeyCenter;
class HttpClient;
class KeyboardState;
class NotificationCenter;
class SettingsDomain;
class SoundService;
} // namespace tovana

// What the calendar preferences window is handed by the application that
// shows it, by reference; each must outlive the window's controllers.
struct PrefsCalServices {
    // The retries of a synchronisation another process holds up, and the
    // age of the theme list's cache.
    tovana::Clock& clock;
    // The suite settings domain, of the application's own store.
    tovana::SettingsDomain& suite;
    // "TovanaUpdateNotification", "TovanaCalOpenNotification",
    // "TovanaHotKeyNotification".
    tovana::DistributedNotificationCenter& notifications;
    // "TovanaUpdateCalNotification" and the background's change, to the
    // calendar window of the same application.
    tovana::NotificationCenter& localNotifications;
    // The calendar hot key is removed here while it is being changed.
    tovana::HotKeyCenter& hotKeys;
    // The beeps.
    tovana::SoundService& sound;
    // Option held while a background is chosen reveals it instead.
    tovana::KeyboardState& keyboard;
    // Revealing a background, the help page.
    tovana::DesktopServices& desktop;
    // The theme list and the themes' pictures.
    tovana::HttpClient& http;
    // The application's shared panels.
    tovana::ColourPanel& colourPanel;
    tovana::FontPanel& fontPanel;
    // The application's bundle: its help pages.
    const tovana::Bundle& bundle;
};
