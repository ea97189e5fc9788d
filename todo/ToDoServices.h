#pragma once

namespace tovana {
class AlertPanel;
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
class FilePanel;
class KeyboardState;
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
};
