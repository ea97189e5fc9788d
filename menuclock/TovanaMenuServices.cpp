/*
 * Gathers the services of one menu extra. The constructor creates the objects this extra has for
 * itself, and services() combines them with those returned by the system() calls into one struct.
 * That struct holds references, so it must not be used once this object is destroyed.
 */
#include "TovanaMenuServices.h"

#include "clipboardmanager/CopyQClipboardApplication.h"
#include "desktop/DesktopServices.h"
#include "clipboard/Clipboard.h"
#include "dialogs/AlertPanel.h"
#include "dialogs/QuestionPanel.h"
#include "http/NetworkHttpClient.h"
#include "identity/SystemHostIdentity.h"
#include "input/KeyboardState.h"
#include "machine/MachineInfo.h"
#include "machine/ProcessSignals.h"
#include "menubar/StatusBar.h"
#include "network/NetlinkNetworkSource.h"
#include "network/Reachability.h"
#include "notify/DistributedNotificationCenter.h"
#include "power/LoginManagerSleepSource.h"
#include "sound/SoundService.h"
#include "sound/SpeechService.h"
#include "time/SystemClock.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"

// The raw-pointer members receive this as their QObject parent and are deleted with it; the
// workspace services get no parent here, so the unique_ptr owns them.
TovanaMenuSystemServices::TovanaMenuSystemServices()
    : m_workspace(tovana::WorkspaceServices::of(tovana::Workspace::system())),
      m_network(new tovana::NetlinkNetworkSource(this)),
      m_sleepWake(new tovana::LoginManagerSleepSource(this)),
      m_http(new tovana::NetworkHttpClient(this)),
      m_identity(new tovana::SystemHostIdentity(this)),
      m_clipboardApplication(new tovana::CopyQClipboardApplication(this))
{
}

// Defined here because the unique_ptr's deleter needs the complete WorkspaceServices type, which
// the header just forward-declares.
TovanaMenuSystemServices::~TovanaMenuSystemServices() = default;

TovanaMenuServices TovanaMenuSystemServices::services()
{
    // Values are matched to the struct's fields by position, so a field added or moved there needs
    // the same change here.
    return {tovana::SystemClock::system(),
            tovana::DistributedNotificationCenter::system(),
            tovana::DesktopServices::system(),
            *m_workspace,
            tovana::QuestionPanel::system(),
            tovana::SoundService::system(),
            tovana::SpeechService::system(),
            tovana::KeyboardState::system(),
            *m_network,
            *m_sleepWake,
            tovana::StatusBar::system(),
            *m_http,
            *m_identity,
            tovana::Clipboard::system(),
            tovana::AlertPanel::system(),
            *m_clipboardApplication,
            tovana::MachineInfo::system(),
            tovana::ProcessSignals::system(),
            tovana::Reachability::system()};
}
