#pragma once

#include "TovanaMenu.h"

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"

#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingQuestionPanel.h"
#include "input/FakeKeyboardState.h"
#include "menubar/StatusBar.h"
#include "network/FakeNetworkChangeSource.h"
#include "notify/DistributedNotificationCenter.h"
#include "power/FakeSleepWakeSource.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "sound/RecordingSpeechService.h"
#include "time/VirtualClock.h"
#include "workspace/FakeWorkspaceServices.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

inline QDateTime utcTime(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

// The clock extra on a virtual clock with an in-process centre, fakes of the
// network, the login manager and the workspace, questions the test answers, a
// recording sound and speech sink and a status bar of its own. Its bundle does
// not lie inside the main application, so a due alarm is announced without an
// alarm window to show it.
class ClockExtraFixture : public ::testing::Test {
protected:
    ClockExtraFixture() : centre(tovana::DistributedNotificationCenter::createInProcess()), flushes(*centre, flushName) {}

    // The extra goes first: the wake registration is the process's.
    ~ClockExtraFixture() override { extra.reset(); }

    TovanaMenu& load(const char* at)
    {
        clock.setNow(utcTime(at));
        const TovanaMenuServices services{clock,    *centre,  desktop, workspace, questions, sounds,
                                          speech,   keyboard, network, sleep,     statusBar};
        extra = std::make_unique<TovanaMenu>(QString::fromUtf8(TOVANA_MENU_BUNDLE), services);
        flush();
        return *extra;
    }

    tovana::SettingsDomain& suite() { return tovana::SettingsDomain::named(appTovanaPrefs); }

    void flush()
    {
        const qsizetype before = flushes.count();
        ASSERT_TRUE(centre->post(flushName).ok());
        ASSERT_TRUE(flushes.waitForCount(before + 1));
    }

    void advanceTo(const char* at)
    {
        clock.advanceTo(utcTime(at));
        flush();
    }

    void advance(std::chrono::milliseconds span)
    {
        clock.advance(span);
        flush();
    }

    void post(const QString& name, const std::optional<QVariantMap>& userInfo = std::nullopt)
    {
        ASSERT_TRUE(centre->post(name, std::nullopt, userInfo).ok());
        flush();
    }

    const QString flushName = QStringLiteral("test.flush");
    tovana::test::ScopedXdgHome home;
    tovana::test::ScopedLocale locale{"C"};
    tovana::test::ScopedDebugLevel debugLevel{0};
    tovana::FakeKeyboardState keyboard;
    tovana::VirtualClock clock;
    std::unique_ptr<tovana::DistributedNotificationCenter> centre;
    tovana::test::NotificationRecorder flushes;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingQuestionPanel questions;
    tovana::RecordingSoundService sounds{clock};
    tovana::RecordingSpeechService speech{clock};
    tovana::FakeWorkspaceServices workspace;
    tovana::FakeNetworkChangeSource network;
    tovana::FakeSleepWakeSource sleep;
    tovana::StatusBar statusBar;
    std::unique_ptr<TovanaMenu> extra;
};

