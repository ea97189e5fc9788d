#pragma once

#include "TovanaWarningsServices.h"
#include "WarnmeWinController.h"

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "AlarmRecord.h"
#include "TovanaPrefs.h"

#include "bundle/Bundle.h"
#include "desktop/RecordingDesktopServices.h"
#include "input/FakeKeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "sound/RecordingSpeechService.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The alarm window application on a virtual clock (UTC, 2024-03-01 07:30),
// an in-process notification centre, the recording sound, speech and desktop
// fakes, a workspace where nothing runs until the test says so, and a private
// home with the suite settings in it. Its bundle lies inside a main
// application bundle of the test's own making, which carries the clock
// extra's help pages.
class WarningsFixture : public ::testing::Test {
protected:
    WarningsFixture()
    {
        sounds.acceptOnly({bell, chime});
        const QString main = scratch.filePath(QStringLiteral("Apps/Tovana 2.app"));
        makeBundle(main, QStringLiteral("com.norvane.Tovana2"));
        makeBundle(main + QStringLiteral("/Contents/Resources/TovanaWarnings.app"), QStringLiteral("com.norvane.TovanaWarnings"));
        const QString clockExtra = main + QStringLiteral("/Contents/Resources/TovanaMenu.menu");
        makeBundle(clockExtra, QStringLiteral("com.norvane.TovanaMenu2"));
        QDir().mkpath(clockExtra + QStringLiteral("/Contents/Resources/Tovana Help"));
        writeFile(clockExtra + QStringLiteral("/Contents/Resources/Tovana Help/index.html"), "<html></html>");
        mainBundlePath = QDir(main).canonicalPath();
        const tovana::Result<tovana::Bundle> own =
            tovana::Bundle::atPath(mainBundlePath + QStringLiteral("/Contents/Resources/TovanaWarnings.app"));
        EXPECT_TRUE(own.ok()) << own.error().toStdString();
        ownBundle = own.valueOr(tovana::Bundle());
    }

    ~WarningsFixture() override
    {
        controller.reset();
    }

    WarnmeWinController& make()
    {
        controller = std::make_unique<WarnmeWinController>(services);
        controller->awakeFromNib();
        return *controller;
    }

    // The fixture's services with a desktop, a workspace and a bundle of the
    // test's own in place of the fixture's; they must outlive what is handed them.
    TovanaWarningsServices servicesWith(tovana::DesktopServices& otherDesktop,
                                        tovana::WorkspaceServices& otherWorkspace,
                                        const tovana::Bundle& bundle)
    {
        return {clock, *centre, sounds, speech, otherDesktop, otherWorkspace, settings, keyboard, bundle};
    }

    // Hands the record over as the clock does, and lets it arrive.
    void fire(const AlarmRecord& record)
    {
        ASSERT_TRUE(centre->post(QStringLiteral("Tovana-WarnmeFired"), std::nullopt, record).ok());
        settle();
    }

    // Runs what the fakes and the in-process centre queued.
    static void settle()
    {
        for (int round = 0; round < 10; ++round)
            QCoreApplication::processEvents();
    }

    static void makeBundle(const QString& path, const QString& identifier)
    {
        QDir().mkpath(path + QStringLiteral("/Contents/MacOS"));
        const tovana::Status written = tovana::PropertyList::writeFile(
            path + QStringLiteral("/Contents/Info.plist"),
            QVariantMap{{QStringLiteral("CFBundleIdentifier"), identifier}, {QStringLiteral("CFBundleExecutable"), QStringLiteral("none")}});
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    const QString bell = QStringLiteral("/sounds/bell.aiff");
    const QString chime = QStringLiteral("/sounds/chime.aiff");

    tovana::test::ScopedXdgHome home;
    QTemporaryDir scratch;
    QString mainBundlePath;
    tovana::test::LogCapture log;
    tovana::VirtualClock clock{utc(2024, 3, 1, 7, 30)};
    std::unique_ptr<tovana::DistributedNotificationCenter> centre =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::RecordingSoundService sounds{clock};
    tovana::RecordingSpeechService speech{clock};
    tovana::RecordingDesktopServices desktop;
    tovana::FakeWorkspaceServices workspace;
    tovana::SettingsDomain& settings = tovana::SettingsDomain::named(appTovanaPrefs);
    tovana::FakeKeyboardState keyboard;
    // This application's bundle inside the main application's.
    tovana::Bundle ownBundle;
    TovanaWarningsServices services{clock, *centre, sounds, speech, desktop, workspace, settings, keyboard, ownBundle};
    std::unique_ptr<WarnmeWinController> controller;
};
