#pragma once

namespace tovana {
class AddressBook;
class AlertPanel;
class Clipboard;
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
class FilePanel;
class KeyboardState;
class MimeDefaultApplication;
class PrintService;
class SettingsDomain;
class SoundService;
class WorkspaceServices;
} // namespace tovana

// What the to-do extra works with, made by its plug-in factory (or a test)
// and handed by reference to everything below it. The references must
// outlive what they are handed to.
struct ToDoServices {
    tovana::Clock& clock;
    // The menu-bar server's own settings domain (not the suite's): the
    // current to-do file "vCalPath" and the recent files "vCalRecent".
    tovana::SettingsDomain& hostSettings;
    tovana::AlertPanel& alerts;
    tovana::FilePanel& filePanels;
    // Option held while a file is opened merges it into the list shown.
    tovana::KeyboardState& keyboard;
    // Starting the main application and handing it requests.
    tovana::DistributedNotificationCenter& notifications;
    tovana::WorkspaceServices& workspace;
    // Help pages and the beep when one is missing.
    tovana::DesktopServices& desktop;
    tovana::SoundService& sound;
    // The suite domain ("com.norvane.Tovana2"): the window's options
    // ("TodoPrefsFlag", "TodoPrefsICON", "TodoPrefsCalBG", "TodoPrefsSort")
    // and the calendar pane's colours and fonts.
    tovana::SettingsDomain& suiteSettings;
    // Copying and pasting items.
    tovana::Clipboard& clipboard;
    // Printing the window or the outline.
    tovana::PrintService& print;
    // Birthdays of the calendar pane.
    tovana::AddressBook& addressBook;
    // The desktop's calendar program (the default application of
    // "text/calendar").
    tovana::MimeDefaultApplication& defaultApplications;
};
