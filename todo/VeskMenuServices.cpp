#include "VeskMenuServices.h"

#include "applications/MimeDefaultApplication.h"
#include "clipboard/Clipboard.h"
#include "contacts/VCardFolderAddressBook.h"
#include "desktop/DesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "dialogs/FilePanel.h"
#include "input/KeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "print/PrintService.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"
#include "time/SystemClock.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"

using namespace Qt::StringLiterals;

VeskMenuSystemServices::VeskMenuSystemServices()
    : m_workspace(tovana::WorkspaceServices::of(tovana::Workspace::system()))
{
    // The plug-in's own store, which outlives the extra, so a write still
    // waiting for another process's lock when the extra goes is not lost.
    tovana::SettingsStore& store = tovana::SettingsStore::process();
    tovana::SettingsDomain& suite = store.domain(u"com.norvane.Tovana2"_s);
    // Has to exist before the struct below, which binds a reference to it. Its folder is read from
    // the suite's settings once, at this point.
    m_addressBook = std::make_unique<tovana::VCardFolderAddressBook>(
        tovana::VCardFolderAddressBook::folderFromSettings(suite));
    m_services.reset(new ToDoServices{tovana::SystemClock::system(),
                                      store.standard(),
                                      tovana::AlertPanel::system(),
                                      tovana::FilePanel::system(),
                                      tovana::KeyboardState::system(),
                                      tovana::DistributedNotificationCenter::system(),
                                      *m_workspace,
                                      tovana::DesktopServices::system(),
                                      tovana::SoundService::system(),
                                      suite,
                                      tovana::Clipboard::system(),
                                      tovana::PrintService::system(),
                                      *m_addressBook,
                                      tovana::MimeDefaultApplication::system()});
}

VeskMenuSystemServices::~VeskMenuSystemServices() = default;
