#pragma once

#include <QObject>

#include <memory>

namespace tovana {
class DesktopEntryCatalog;
class DesktopServices;
class DistributedNotificationCenter;
class KeyboardState;
class RunningApplicationsSource;
class SettingsStore;
class SoundService;
class WorkspaceServices;
} // namespace tovana

// Every outside service the application switcher works with, handed in by
// reference. The plug-in factory (PordMenu::create) hands in the real ones
// (PordMenuSystemServices); tests hand in fakes, an in-process notification
// centre, a settings store over a temporary folder and a catalogue over
// fixture folders. Each must outlive the extra.
struct PordMenuServices {
    // Where the suite domain "com.norvane.Tovana2" and the earlier
    // version's "com.pelorin.Tovana" come from.
    tovana::SettingsStore& settings;
    tovana::DistributedNotificationCenter& notifications;
    // Opens documents and folders, shows files, starts programs.
    tovana::DesktopServices& desktop;
    // The suite's own programs: which run, bringing one forward, starting a
    // bundle, and their launch and quit notices.
    tovana::WorkspaceServices& workspace;
    // The desktop's running applications, hiding and showing them; the
    // extra starts the source.
    tovana::RunningApplicationsSource& running;
    // The desktop's applications (desktop entries); the extra starts it.
    tovana::DesktopEntryCatalog& applications;
    // Option held at load time and when an item is chosen.
    tovana::KeyboardState& keyboard;
    // The beep of a missing help page.
    tovana::SoundService& sound;
};

// The real services of one switcher, made by the plug-in factory: the
// process's settings store, distributed notification centre, desktop,
// keyboard and sound, and of the extra's own the workspace's services, the
// desktop's running applications and its catalogue of applications. The
// factory makes it a child of the extra it makes, so those go with that
// extra. Main thread only.
class PordMenuSystemServices final : public QObject {
public:
    PordMenuSystemServices();
    ~PordMenuSystemServices() override;

    PordMenuServices services();

private:
    std::unique_ptr<tovana::WorkspaceServices> m_workspace;
    std::unique_ptr<tovana::RunningApplicationsSource> m_running;
    tovana::DesktopEntryCatalog* m_applications; // child
};
