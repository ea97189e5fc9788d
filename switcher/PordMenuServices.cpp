#include "PordMenuServices.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/DesktopIcons.h"
#include "applications/DesktopRunningApplications.h"
#include "desktop/DesktopServices.h"
#include "input/KeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"

PordMenuSystemServices::PordMenuSystemServices()
    : m_workspace(tovana::WorkspaceServices::of(tovana::Workspace::system())),
      m_running(tovana::makeDesktopRunningApplications()),
      m_applications(new tovana::DesktopEntryCatalog(tovana::DesktopEntryCatalog::Settings::fromEnvironment(), this))
{
    // Icon themes where the platform names none (a bare X server, offscreen).
    tovana::useDesktopIconFolders();
}

PordMenuSystemServices::~PordMenuSystemServices() = default;

PordMenuServices PordMenuSystemServices::services()
{
    // The plug-in's own store (it links its own copy of the settings code),
    // which outlives the extra, so that a write still waiting for another
    // process's lock when the extra is unloaded is not lost.
    return {tovana::SettingsStore::process(),
            tovana::DistributedNotificationCenter::system(),
            tovana::DesktopServices::system(),
            *m_workspace,
            *m_running,
            *m_applications,
            tovana::KeyboardState::system(),
            tovana::SoundService::system()};
}
