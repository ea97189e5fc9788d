#pragma once

class LoginItemSource;
class MenuExtraServer;

namespace tovana {
class AddressBook;
class AlertPanel;
class Bundle;
class Clipboard;
class Clock;
class ColourPanel;
class DesktopServices;
class DistributedNotificationCenter;
class FilePanel;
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
class StatusNotifier;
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
    // The calculator's copy and paste.
    tovana::Clipboard& clipboard;
    // Status items beside the menu bar's own (the calculator's icon).
    tovana::StatusNotifier& statusNotifier;
    // Web requests: the calendar themes' list and pictures, the update check
    // and the stock portfolio editor's company names.
    tovana::HttpClient& http;
    // Whether the network is worth asking, for the company names.
    tovana::Reachability& reachability;
    // The open and save panels of the alarm, chime and list panes.
    tovana::FilePanel& filePanels;
};
