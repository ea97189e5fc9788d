#pragma once

#include "ApplicationController.h"
#include "FakeMenuExtraServer.h"
#include "LoginItemSource.h"
#include "Tovana2Services.h"

#include "Environment.h"
#include "NotificationRecorder.h"

#include "bundle/Bundle.h"
#include "contacts/RecordingAddressBook.h"
#include "clipboard/RecordingClipboard.h"
#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingAlertPanel.h"
#include "dialogs/RecordingFilePanel.h"
#include "hotkeys/RecordingHotKeyCenter.h"
#include "http/FakeHttpClient.h"
#include "input/FakeKeyRepeatSettings.h"
#include "input/FakeKeyboardState.h"
#include "network/FakeReachability.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "print/RecordingPrintService.h"
#include "notify/WindowCloseNotices.h"
#include "panels/ColourPanel.h"
#include "panels/FontPanel.h"
#include "settings/SettingsStore.h"
#include "sound/RecordingSoundService.h"
#include "statusnotifier/RecordingStatusNotifier.h"
#include "time/VirtualClock.h"
#include "workspace/Workspace.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Login items for tests: the entries the test lists, and the ones removed.
class FakeLoginItemSource final : public LoginItemSource {
public:
    tovana::Result<QList<Item>> items() override
    {
        if (listFailure)
            return tovana::Result<QList<Item>>::failure(*listFailure);
        return entries;
    }
    tovana::Status remove(const Item& item) override
    {
        if (removeFailure)
            return tovana::Status::failure(*removeFailure);
        removed << item.file;
        return {};
    }

    QList<Item> entries;
    QStringList removed;
    std::optional<QString> listFailure;
    std::optional<QString> removeFailure;
};

// A bundle laid out like "Tovana 2.app" in a folder of the test's own: the
// built application's Info.plist, strings, registered defaults and built-in
// locations, an (empty) executable, and stand-ins for the menu extras and the
// enabler that carry only an Info.plist (the fake menu bar loads no code).
// Its Info.plist may be changed by the test.
class TestApplicationBundle {
public:
    enum class Extras { ClockOnly, All };

    // info: keys laid over the built application's Info.plist.
    explicit TestApplicationBundle(Extras extras = Extras::All, const QVariantMap& info = {});

    const tovana::Bundle& bundle() const { return m_bundle; }
    QString path() const { return m_path; }
    QString infoPlistPath() const { return m_path + QStringLiteral("/Contents/Info.plist"); }
    // The stand-in of the extra of that resource, or empty.
    QString extraPath(const QString& resource) const;

    static inline const QString enablerIdentifier = QStringLiteral("org.norvane.Tovana.MenuCracker");

private:
    QTemporaryDir m_folder;
    QString m_path;
    tovana::Bundle m_bundle;
};

// The application controller with every service faked: a virtual clock, an
// in-process distributed centre, a settings store over a private home, a
// menu bar in this process that knows the test bundle's extras, and the
// recording hot keys, alerts, desktop and keyboard. A test that launches
// several applications makes one harness each.
class AppHarness {
public:
    explicit AppHarness(TestApplicationBundle::Extras extras = TestApplicationBundle::Extras::All,
                        const QVariantMap& info = {});
    virtual ~AppHarness();

    // Makes the controller (awakeFromNib included); done once per test,
    // after the test has set up the bundle and the settings it wants.
    ApplicationController& controller();
    // The services the controller is made with, for tests that make a pane
    // of their own.
    Tovana2Services services();
    // finishLaunching(), driven until the launch is over.
    void launch();

    // Runs the event loop and moves the virtual clock on, 50 ms at a time,
    // until done holds or `limit` of virtual time has passed.
    bool settle(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Runs what is queued now, without moving the clock.
    void drain();

    tovana::SettingsDomain& suite();
    // The suite domain's file as another process would read it now.
    QVariantMap suiteFileOnDisk() const;
    QString extraPath(const QString& resource) const { return appBundle.extraPath(resource); }

    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock;
    std::unique_ptr<tovana::DistributedNotificationCenter> notifications =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::NotificationCenter localNotifications;
    std::unique_ptr<tovana::Workspace> workspace;
    TestApplicationBundle appBundle;
    tovana::SettingsStore store;
    FakeMenuExtraServer menuBar;
    tovana::RecordingHotKeyCenter hotKeys;
    tovana::RecordingAlertPanel alerts;
    tovana::FakeKeyboardState keyboard;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingSoundService sound{clock};
    FakeLoginItemSource loginItems;
    tovana::RecordingAddressBook addressBook;
    tovana::RecordingPrintService printing;
    tovana::ColourPanel colourPanel;
    tovana::FontPanel fontPanel;
    tovana::FakeKeyRepeatSettings keyRepeat;
    tovana::RecordingFilePanel filePanels;
    tovana::WindowCloseNotices windowCloses{localNotifications};
    tovana::RecordingClipboard clipboard;
    tovana::RecordingStatusNotifier statusNotifier;
    // Every request stays open until the test answers it.
    tovana::FakeHttpClient http;
    tovana::FakeReachability reachability;
    // Every distributed post, in the order it arrived.
    tovana::test::NotificationRecorder posted{*notifications};

private:
    std::unique_ptr<ApplicationController> m_controller;
};

class AppFixture : public ::testing::Test, public AppHarness {};
