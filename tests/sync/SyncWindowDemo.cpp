// Shows the sync window in the middle of an upload to the online account,
// on a throw-away home with fakes for every outside service, to look at:
//   build/tests/sync/tovana_sync_demo
// The upload of the second file holds at part of its bytes until the window
// is closed.

#include "MainWindowController.h"
#include "SyncWindow.h"
#include "TovanaSyncServices.h"

#include "bundle/Bundle.h"
#include "desktop/RecordingDesktopServices.h"
#include "dialogs/AlertPanel.h"
#include "notify/DistributedNotificationCenter.h"
#include "plist/PropertyList.h"
#include "power/FakeSessionActivitySource.h"
#include "secrets/FakeSecretProvider.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/RecordingSoundService.h"
#include "time/SystemClock.h"
#include "volumes/FakeVolumeSource.h"
#include "webdav/FakeOnlineStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // Declared first and therefore destroyed last, so the folder outlives the store, the
    // controller and the other objects that use paths inside it.
    QTemporaryDir scratch;
    for (const char* folder : {"config", "data", "home"})
        QDir(scratch.path()).mkpath(QString::fromUtf8(folder));
    // The variables are set before the application object exists and before a standard path is
    // looked up, so the demo's files stay in the scratch folder and out of the real home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(u"config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(u"data"_s)));
    qputenv("HOME", QFile::encodeName(scratch.filePath(u"home"_s)));
    QApplication app(argc, argv);

    const QString data = scratch.filePath(u"data"_s);
    QFile::copy(QStringLiteral(TOVANA_RESOURCES "/LocationsConfig.plist"), data + u"/Tovana Locations"_s);
    QFile::copy(QStringLiteral(TOVANA_RESOURCES "/WarnMeTimes.plist"), data + u"/WarnMeTimes.plist"_s);
    QVariantList stocks;
    for (const QString& symbol : {u"AAPL"_s, u"IBM"_s, u"MSFT"_s, u"NOK"_s})
        stocks.append(QVariantMap{{u"1"_s, symbol}, {u"checked"_s, true}});
    // The file has to be in place before launch, like the two copied above. An entry is a map with
    // the symbol under "1" and its tick under "checked".
    tovana::PropertyList::writeFile(data + u"/Tovana Stocks"_s, stocks);

    tovana::Clock& clock = tovana::SystemClock::system();
    tovana::SettingsStore store(scratch.filePath(u"config/tovana/Preferences"_s), clock);
    tovana::SettingsDomain& settings = store.domain(u"com.norvane.TovanaSync"_s);
    settings.setValue(u"OnlineStorageAddress"_s, u"https://dav.example.com/ann/"_s);
    settings.setValue(u"OnlineStorageUser"_s, u"ann"_s);
    const tovana::Bundle bundle = tovana::Bundle::atPath(QStringLiteral(TOVANA_SYNC_BUNDLE)).valueOr({});

    auto center = tovana::DistributedNotificationCenter::createInProcess();
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingSoundService sound(clock);
    tovana::FakeVolumeSource volumes;
    // The scratch home folder doubles as the mounted volume, so the demo needs no real one.
    volumes.mount({scratch.filePath(u"home"_s), u"STICK"_s, true});
    tovana::FakeSessionActivitySource session;
    tovana::FakeOnlineStorage storage;
    storage.space = {7 * 1048576, 3 * 1048576};
    // The held path carries a dot before the file name: the bytes go to that hidden name, so the
    // hold must be keyed by it and not by the plain name.
    storage.heldPuts.insert(u"/Documents/Tovana2/.Tovana Stocks"_s, 60);
    tovana::FakeSecretProvider secrets;
    // The password is filed under the same address and user as the two settings above. If they
    // differed, the lookup for the account would not match this entry.
    secrets.store({u"https://dav.example.com/ann/"_s, u"ann"_s}, {}, u"demo"_s, &app, [](const tovana::Status&) {});

    const TovanaSyncServices services{clock,   *center, desktop, tovana::AlertPanel::system(), sound, volumes,
                                      session, storage, secrets, settings,                      bundle};
    MainWindowController controller(services);
    controller.awakeFromNib();
    controller.window().show();
    // Launching is queued so that it runs once the event loop is turning. The upload follows 300
    // ms later, which leaves time for the start-up queries that are answered asynchronously.
    QTimer::singleShot(0, &controller, &MainWindowController::applicationDidFinishLaunching);
    QTimer::singleShot(300, &controller, [&] {
        session.activate();
        controller.upload();
    });
    // Qt ends the loop when the last window is closed, which also ends the held upload.
    return app.exec();
}
