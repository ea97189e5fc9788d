#pragma once

// What the switcher's tests hand the extra besides its running
// applications: a virtual clock, the settings store of the private home, an
// in-process notification centre, recording desktop and sound services, a
// fake workspace and keyboard, and the real catalogue of the home's
// applications. Made after the home (and its fixture desktop), whose
// environment the catalogue reads.

#include "TestSupport.h"

#include "PordMenuServices.h"

#include "applications/DesktopEntryCatalog.h"
#include "desktop/RecordingDesktopServices.h"
#include "input/FakeKeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "settings/SettingsStore.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <memory>

namespace tovana::test {

struct SwitcherServiceFakes {
    PordMenuServices services(RunningApplicationsSource& running)
    {
        return {store, *notifications, desktop, workspace, running, catalogue, keyboard, sound};
    }

    VirtualClock clock{utc(2024, 3, 1, 12, 0)};
    SettingsStore store{Paths::userPreferences(), clock};
    std::unique_ptr<DistributedNotificationCenter> notifications = DistributedNotificationCenter::createInProcess();
    RecordingDesktopServices desktop;
    FakeWorkspaceServices workspace;
    DesktopEntryCatalog catalogue{DesktopEntryCatalog::Settings::fromEnvironment()};
    FakeKeyboardState keyboard;
    RecordingSoundService sound{clock};
};

} // namespace tovana::test
