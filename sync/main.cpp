/*
 * Builds the services on the stack, hands them to the window controller as one bundle of
 * references and runs the event loop. The order of the declarations matters: each object comes
 * after those it is built from, so on return the controller goes first and the settings store
 * after the services that follow it.
 */
#include "MainWindowController.h"
#include "SyncWindow.h"
#include "TovanaSyncServices.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "power/LoginManagerSessionSource.h"
#include "secrets/SecretProvider.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"
#include "time/SystemClock.h"
#include "volumes/FallbackVolumeSource.h"
#include "volumes/MountTableVolumeSource.h"
#include "volumes/UDisksVolumeSource.h"
#include "webdav/WebDavStorage.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Tovana Sync"_s);

    // The one place that reaches the process's real services.
    tovana::Clock& clock = tovana::SystemClock::system();
    const tovana::Bundle bundle = tovana::Bundle::mainBundle();
    // The same identifier names the store's standard domain and the domain handed to the
    // controller, so both mean the same settings.
    const QString identifier = bundle.identifier().isEmpty() ? u"com.norvane.TovanaSync"_s : bundle.identifier();
    tovana::SettingsStore store(tovana::Paths::userPreferences(), clock);
    tovana::SettingsStore::install(store);
    store.setStandardName(identifier);

    tovana::UDisksVolumeSource udisks;
    tovana::MountTableVolumeSource mountTable(clock);
    // Built from the two sources above, so it must be declared after them and is destroyed before
    // them.
    tovana::FallbackVolumeSource volumes(udisks, mountTable);
    tovana::LoginManagerSessionSource session;
    tovana::WebDavStorage storage(clock);

    const TovanaSyncServices services{clock,
                                      tovana::DistributedNotificationCenter::system(),
                                      tovana::DesktopServices::system(),
                                      tovana::AlertPanel::system(),
                                      tovana::SoundService::system(),
                                      volumes,
                                      session,
                                      storage,
                                      tovana::SecretProvider::system(),
                                      store.domain(identifier),
                                      bundle};
    MainWindowController controller(services);
    // Called before the window is first shown.
    controller.awakeFromNib();
    controller.window().show();
    // A zero timer fires only once exec() is running, so the launch step finds a working event
    // loop and a window already shown.
    QTimer::singleShot(0, &controller, &MainWindowController::applicationDidFinishLaunching);
    const int status = app.exec();
    // Uninstalled while the store is still alive; the controller and the services are destroyed
    // only after the return.
    tovana::SettingsStore::uninstall(store);
    return status;
}
