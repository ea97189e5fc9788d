#pragma once

class LaunchServices;

namespace tovana {
class Clock;
class DesktopServices;
class DistributedNotificationCenter;
} // namespace tovana

// The outside services the clock menu extra works with. The menu-bar server
// gets the real ones (system()); tests hand in a virtual clock, an in-process
// notification centre and recording desktop services. Each must outlive the
// extra.
struct TovanaMenuServices {
    tovana::Clock& clock;
    tovana::DistributedNotificationCenter& notifications;
    tovana::DesktopServices& desktop;
    // How the suite's applications are found and started; none: nothing is
    // found running and nothing can be started.
    LaunchServices* launching = nullptr;

    // The process's clock, distributed notification centre, desktop and
    // workspace.
    static TovanaMenuServices system();
};
