#pragma once

#include <functional>
#include <memory>

class LaunchServices;

namespace tovana {
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
class NetworkChangeSource;
class QuestionPanel;
class SleepWakeSource;
class SoundService;
class SpeechService;
} // namespace tovana

// The outside services the clock menu extra works with. The menu-bar server
// gets the real ones (system()); tests hand in a virtual clock, an in-process
// notification centre, recording desktop services and fakes. Each must
// outlive the extra.
struct TovanaMenuServices {
    tovana::Clock& clock;
    tovana::DistributedNotificationCenter& notifications;
    tovana::DesktopServices& desktop;
    // How the suite's applications are found and started; none: nothing is
    // found running and nothing can be started.
    LaunchServices* launching = nullptr;
    // Where questions go (the cancel question of an alarm); none: the
    // process's panels.
    tovana::QuestionPanel* questions = nullptr;
    // Where sounds play and the hour is spoken; none: the process's own.
    tovana::SoundService* sound = nullptr;
    tovana::SpeechService* speech = nullptr;
    // Makes the source of network-configuration changes; none: the extra
    // watches no network.
    std::function<std::unique_ptr<tovana::NetworkChangeSource>()> networkChanges = {};
    // Makes the source of sleep and wake announcements; none: the extra
    // registers for no wake.
    std::function<std::unique_ptr<tovana::SleepWakeSource>()> sleepWake = {};

    // The process's clock, distributed notification centre, desktop,
    // workspace, panels, sound and speech, and the kernel's and login
    // manager's announcements.
    static TovanaMenuServices system();
};
