#pragma once

namespace tovana {
class AlertPanel;
class Bundle;
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
class OnlineStorage;
class SecretProvider;
class SessionActivitySource;
class SettingsDomain;
class SoundService;
class VolumeSource;
} // namespace tovana

// Every outside service of "Tovana Sync", handed in by reference. main()
// makes it from the process's real services; a test makes it from a virtual
// clock, an in-process centre, recording panels and fakes. Each must outlive
// whatever it is handed to. The sources are handed in unstarted; the window
// controller starts them.
struct TovanaSyncServices {
    tovana::Clock& clock;
    tovana::DistributedNotificationCenter& notifications;
    tovana::DesktopServices& desktop;
    tovana::AlertPanel& alerts;
    tovana::SoundService& sound;
    // Mounted volumes (did mount, did unmount).
    tovana::VolumeSource& volumes;
    // The login session becoming active or resigning.
    tovana::SessionActivitySource& session;
    // The online storage account (WebDAV).
    tovana::OnlineStorage& storage;
    // The account's password.
    tovana::SecretProvider& secrets;
    // The program's own settings domain (its bundle identifier), of the store main() made.
    tovana::SettingsDomain& settings;
    // The program's bundle: the sync list and the help page.
    const tovana::Bundle& bundle;
};
