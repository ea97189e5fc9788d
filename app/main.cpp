#include "ApplicationController.h"
#include "ApplicationMenu.h"
#include "LoginItemSource.h"
#include "MenuExtraServer.h"
#include "Tovana2Services.h"

#include "AbaxBusService.h"
#include "AbaxController.h"
#include "CalculatorLog.h"

#include "bundle/Bundle.h"
#include "contacts/VCardFolderAddressBook.h"
#include "clipboard/Clipboard.h"
#include "desktop/DesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "dialogs/FilePanel.h"
#include "hotkeys/HotKeyCenter.h"
#include "http/HttpClient.h"
#include "input/KeyRepeatSettings.h"
#include "input/KeyboardState.h"
#include "network/Reachability.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "notify/WindowCloseNotices.h"
#include "panels/ColourPanel.h"
#include "panels/FontPanel.h"
#include "paths/Paths.h"
#include "print/PrintService.h"
#include "session/LoginItems.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"
#include "statusnotifier/StatusNotifier.h"
#include "time/SystemClock.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The suite knows the application by this name; the kernel's own process
    // name is cut to 15 bytes and is never asked.
    QCoreApplication::setApplicationName(ApplicationController::processName());
    // Windows open and close all the time; only quit all ends the application.
    QApplication::setQuitOnLastWindowClosed(false);

    // The one place that reaches the process's real services.
    tovana::SettingsStore store(tovana::Paths::userPreferences(), tovana::SystemClock::system());
    store.setStandardName(ApplicationController::suiteDomain());
    tovana::SettingsStore::install(store);
    const tovana::Bundle bundle = tovana::Bundle::mainBundle();
    const std::unique_ptr<LoginItemSource> loginItems = LoginItemSource::of(tovana::LoginItems::system());
    tovana::VCardFolderAddressBook addressBook(tovana::VCardFolderAddressBook::folderFromSettings(store.standard()));
    tovana::ColourPanel colourPanel;
    tovana::FontPanel fontPanel;
    // The panes hear of every window that closes, the shared panels' too.
    const tovana::WindowCloseNotices windowCloses(tovana::NotificationCenter::system());
    const Tovana2Services services{tovana::SystemClock::system(),
                                   tovana::DistributedNotificationCenter::system(),
                                   tovana::NotificationCenter::system(),
                                   tovana::Workspace::system(),
                                   bundle,
                                   store,
                                   MenuExtraServer::system(),
                                   tovana::HotKeyCenter::system(),
                                   tovana::AlertPanel::system(),
                                   tovana::KeyboardState::system(),
                                   tovana::DesktopServices::system(),
                                   tovana::SoundService::system(),
                                   *loginItems,
                                   addressBook,
                                   tovana::PrintService::system(),
                                   colourPanel,
                                   fontPanel,
                                   tovana::KeyRepeatSettings::system(),
                                   tovana::Clipboard::system(),
                                   tovana::StatusNotifier::system(),
                                   tovana::HttpClient::system(),
                                   tovana::Reachability::system(),
                                   tovana::FilePanel::system()};

    ApplicationController controller(services);
    ApplicationMenu menu(controller, bundle);
    QObject::connect(&controller, &ApplicationController::terminateRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // The calculator's calculations for other programs, once this is the
    // copy that stays.
    AbaxBusService calculations(controller.calculator().service(), QDBusConnection::sessionBus());
    QObject::connect(&controller, &ApplicationController::launchFinished, &menu, [&] {
        if (!controller.runsWithoutDockIcon())
            menu.showInTray();
        calculations.start([](const tovana::Status& started) {
            if (!started)
                tovana::logLine(lcCalculator(), u"The calculations are not offered on the bus: "_s + started.error());
        });
    });
    controller.awakeFromNib();
    // Announced from the running event loop, so that everything the start-up
    // queued has happened before anyone is told the application is there.
    QTimer::singleShot(0, &controller, &ApplicationController::applicationDidFinishLaunching);
    const int status = app.exec();
    // What the last moments changed is not lost with the process.
    store.standard().synchronise();
    tovana::SettingsStore::uninstall(store);
    return status;
}
