#pragma once

#include <QObject>

#include <memory>

namespace tovana {
class AlertPanel;
class Clipboard;
class HostIdentity;
class HttpClient;
class ClipboardApplication;
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
class HttpClient;
class KeyboardState;
class MachineInfo;
class NetworkChangeSource;
class ProcessSignals;
class QuestionPanel;
class Reachability;
class SleepWakeSource;
class SoundService;
class SpeechService;
class StatusBar;
class WorkspaceServices;
} // namespace tovana

// Every outside service the clock menu extra works with, handed in by
// reference. The plug-in factory (TovanaMenu::create) hands in the real ones
// (TovanaMenuSystemServices); tests hand in a virtual clock, an in-process
// notification centre and fakes. Each must outlive the extra.
struct TovanaMenuServices {
    tovana::Clock& clock;
    tovana::DistributedNotificationCenter& notifications;
    tovana::DesktopServices& desktop;
    // How the suite's applications are found, brought forward and started.
    tovana::WorkspaceServices& workspace;
    // Where questions go (the cancel question of an alarm).
    tovana::QuestionPanel& questions;
    // Where sounds play and the hour is spoken.
    tovana::SoundService& sound;
    tovana::SpeechService& speech;
    // Option held at load time and while the menu opens.
    tovana::KeyboardState& keyboard;
    // The network-configuration changes the network alarm waits for; the
    // extra starts the source.
    tovana::NetworkChangeSource& networkChanges;
    // The sleep and wake announcements the wake alarm waits for; the extra
    // starts the source.
    tovana::SleepWakeSource& sleepWake;
    // Where the pending alarms' status item goes.
    tovana::StatusBar& statusBar;

    // The network information, the update check and the stock quotes: the
    // web requests (the extra's own, so none outlives it), who and where the clock runs, the
    // clipboard "Get IP Address" copies to, and the update check's alerts.
    tovana::HttpClient& http;
    tovana::HostIdentity& identity;
    tovana::Clipboard& clipboard;
    tovana::AlertPanel& alerts;
    // The clipboard manager behind the clipboard submenus.
    tovana::ClipboardApplication& clipboardApplication;
    // The machine's memory and speed (the screen effects' warning), and the
    // ending of the screen-effect engine.
    tovana::MachineInfo& machine;
    tovana::ProcessSignals& processes;
    // Whether the network is worth asking, for the stock quotes.
    tovana::Reachability& reachability;
};

// The real services of one extra, made by the plug-in factory: the
// process's clock, distributed notification centre, desktop, panels,
// clipboard, sound, speech, keyboard and status bar, and of the extra's own
// the workspace's launching, the kernel's network changes, the login
// manager's sleep and wake, the HTTP client and the host identity. The
// factory makes it a child of the extra it makes, so the sources, the
// transfers and the bus calls go with that extra. Main thread only.
class TovanaMenuSystemServices final : public QObject {
public:
    TovanaMenuSystemServices();
    ~TovanaMenuSystemServices() override;

    TovanaMenuServices services();

private:
    std::unique_ptr<tovana::WorkspaceServices> m_workspace;
    tovana::NetworkChangeSource* m_network; // child
    tovana::SleepWakeSource* m_sleepWake;   // child

    // The network information's own.
    tovana::HttpClient* m_http;              // child
    tovana::HostIdentity* m_identity;        // child
    tovana::ClipboardApplication* m_clipboardApplication; // child
};
