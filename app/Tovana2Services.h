#pragma once

class LoginItemSource;
class MenuExtraServer;

namespace tovana {
class AddressBook;
class AlertPanel;
class Bundle;
class Clock;
class ColourPanel;
class DesktopServices;
class DistributedNotificationCenter;
class FontPanel;
class HotKeyCenter;
class HttpClient;
class KeyboardState;
class KeyRepeatSettings;
class NotificationCenter;
class PrintService;
class Reachability;
class SettingsStore;
class SoundService;
class Workspace;
} // namespace tovana

// Every outside service of the main application "Tovana 2", handed in by
// reference. main() makes it from the process's real services; a test makes
// it from a virtual clock, an in-process centre, a settings store over a
// temporary folder and the recording fakes. Each must outlive whatever it is
// handed to.
struct Tovana2Services {
    tovana::Clock& clock;
    // Commands from the other programs and the notices this one posts.
    tovana::DistributedNotificationCenter& notifications;
    // Notices between the application's own windows ("AbaxPreferencesChanged").
    tovana::NotificationCenter& localNotifications;
    // The hand-over to a copy that runs already, and the announcement.
    tovana::Workspace& workspace;
    // The application's own bundle: its Info.plist, its extras and strings.
    const tovana::Bundle& bundle;
    // The store of its settings, whose standard domain is the suite domain.
    tovana::SettingsStore& settings;
    // The menu-bar server the suite's extras are loaded into.
    MenuExtraServer& menuBar;
    tovana::HotKeyCenter& hotKeys;
    tovana::AlertPanel& alerts;
    tovana::KeyboardState& keyboard;
    tovana::DesktopServices& desktop;
    tovana::SoundService& sound;
    // The programs the session starts at login.
    LoginItemSource& loginItems;
    // The calendar's birthdays.
    tovana::AddressBook& addressBook;
    // The one page setting of the process, its dialogs and printing.
    tovana::PrintService& printing;
    // The colour and font panels every pane shares.
    tovana::ColourPanel& colourPanel;
    tovana::FontPanel& fontPanel;
    // The desktop's key repeat, which the panes' tables search as long as.
    const tovana::KeyRepeatSettings& keyRepeat;
    // Quotes and company names for the stock portfolio editor.
    tovana::HttpClient& http;
    tovana::Reachability& reachability;
};
