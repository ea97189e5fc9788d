/*
 * Base fixture that builds the sync window's controller on fakes and gives tests helpers to
 * prepare files, run transfers and read back the results. Constructing it sets up the private
 * home, the settings and the bundle, but no controller. A test writes its files and settings
 * first, then calls start(), which makes the controller and takes it through start-up. The helpers
 * that touch the window need start() to have run, because they go through the controller pointer.
 */
#pragma once

#include "MainWindowController.h"
#include "SyncWindow.h"
#include "TovanaSyncServices.h"

#include "bundle/Bundle.h"
#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingAlertPanel.h"
#include "notify/DistributedNotificationCenter.h"
#include "plist/PropertyList.h"
#include "power/FakeSessionActivitySource.h"
#include "secrets/FakeSecretProvider.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"
#include "volumes/FakeVolumeSource.h"
#include "webdav/FakeOnlineStorage.h"
#include "webdav/WebDavStorage.h"

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The sync window with every outside service faked: a private home with the
// suite's settings files, volumes that are temporary folders, an in-process
// notification centre, recording alerts, and the online storage of the
// test's choice (the fake, or a real WebDAV storage on a server of the
// test's own).
class SyncWindowFixture : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, not of this list. The home comes
    // first because the store's path lies in it, and the store comes before the settings reference
    // it hands out.
    SyncWindowFixture()
        : center(tovana::DistributedNotificationCenter::createInProcess()),
          store(QDir(home.configHome()).filePath(QStringLiteral("tovana/Preferences")), clock),
          settings(store.domain(QStringLiteral("com.norvane.TovanaSync")))
    {
        bundle = tovana::Bundle::atPath(QStringLiteral(TOVANA_SYNC_BUNDLE)).value();
    }
    // The controller works on the services and fakes held by this fixture, so it is taken down
    // while all of them still exist.
    ~SyncWindowFixture() override { controller.reset(); }

    QString localPath(const QString& name) const { return QDir(home.dataHome()).filePath(name); }
    QString locations() const { return localPath(QStringLiteral("Tovana Locations")); }
    QString stocks() const { return localPath(QStringLiteral("Tovana Stocks")); }
    QString durations() const { return localPath(QStringLiteral("WarnMeTimes.plist")); }

    // The parent folder is created too, so writing a file to a volume also makes its Tovana_2
    // folder. A failed assertion leaves this helper but does not end the calling test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static void writeList(const QString& path, const QVariantList& list)
    {
        write(path, tovana::PropertyList::toXml(list).value());
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    static QVariantList listAt(const QString& path)
    {
        // A file that cannot be read, or whose top value is not a list, gives an empty list and no
        // error.
        return tovana::PropertyList::readFile(path).valueOr(QVariant()).toList();
    }
    static QVariantList namedStocks(const QStringList& symbols)
    {
        QVariantList list;
        for (const QString& symbol : symbols)
            list.append(QVariantMap{{QStringLiteral("1"), symbol}, {QStringLiteral("checked"), true}});
        return list;
    }

    // The online account in the settings, and its password in the keyring.
    void setAccount(const QUrl& address, const QString& user, const QString& password)
    {
        settings.setValue(QStringLiteral("OnlineStorageAddress"), address.toString());
        settings.setValue(QStringLiteral("OnlineStorageUser"), user);
        QObject context;
        bool stored = false;
        // Stored under the same address text and user as the settings. The store reports back
        // through a callback, so the wait makes sure the password is there before start() lets
        // start-up ask for it.
        secrets.store({address.toString(), user}, {}, password, &context, [&](const tovana::Status&) { stored = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return stored; }));
    }

    void start(tovana::OnlineStorage& storage)
    {
        // The values are matched by position, so their order has to follow the fields of
        // TovanaSyncServices.
        services = std::make_unique<TovanaSyncServices>(TovanaSyncServices{
            clock, *center, desktop, alerts, sound, volumes, session, storage, secrets, settings, bundle});
        controller = std::make_unique<MainWindowController>(*services);
        controller->awakeFromNib();
        controller->applicationDidFinishLaunching();
        // Start-up asks the keyring and the account without waiting.
        QTest::qWait(100);
    }

    SyncWindow& window() const { return controller->window(); }
    QString status() const { return window().statusField->text(); }
    QString logText() const { return window().logViewer->toPlainText(); }

    // Runs a transfer and waits until it is over.
    template <typename Action>
    void transfer(Action action)
    {
        bool finished = false;
        QObject done;
        // Connected before the action runs, so that a transfer which ends inside the action is not
        // missed.
        QObject::connect(controller.get(), &MainWindowController::transferFinished, &done, [&] { finished = true; });
        action();
        // The second condition covers an action that ends without the signal: once the controller
        // is not busy, the wait is over. The limit is 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished || !controller->isBusy(); }, 30000));
        // A short turn of the event loop lets follow-up work queued at the end of the transfer run
        // before the test looks at the results.
        QTest::qWait(20);
    }

    // Covers the alerts that are still open; one that has been answered no longer appears.
    QStringList alertMessages() const
    {
        QStringList messages;
        for (const auto& shown : alerts.open())
            messages << shown.alert.message;
        return messages;
    }

    void selectSource(const QString& volumePath)
    {
        // findData() gives -1 for a path that is not listed, for instance when the volume was not
        // mounted, and the assertion then names the path.
        const int index = window().syncFrom->findData(volumePath);
        ASSERT_GE(index, 0) << volumePath.toStdString();
        window().syncFrom->setCurrentIndex(index);
        // Setting the index from code does not emit the combo box's activated() signal, so the
        // controller is told directly. This brings the remote boxes up to date with the volume.
        controller->downloadChanged(index);
    }
    void selectTarget(const QString& volumePath)
    {
        const int index = window().syncTo->findData(volumePath);
        ASSERT_GE(index, 0) << volumePath.toStdString();
        window().syncTo->setCurrentIndex(index);
    }

    tovana::test::ScopedXdgHome home;
    tovana::test::LogCapture log;
    tovana::VirtualClock clock;
    std::unique_ptr<tovana::DistributedNotificationCenter> center;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingAlertPanel alerts;
    tovana::RecordingSoundService sound{clock};
    tovana::FakeVolumeSource volumes;
    tovana::FakeSessionActivitySource session;
    tovana::FakeSecretProvider secrets;
    tovana::FakeOnlineStorage fakeStorage;
    tovana::SettingsStore store;
    // A reference into the store, which must therefore stay declared above it.
    tovana::SettingsDomain& settings;
    tovana::Bundle bundle;
    std::unique_ptr<TovanaSyncServices> services;
    std::unique_ptr<MainWindowController> controller;
};
