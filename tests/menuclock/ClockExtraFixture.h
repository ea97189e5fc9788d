#pragma once

#include "TovanaMenu.h"

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"

#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingQuestionPanel.h"
#include "input/FakeKeyboardState.h"
#include "network/FakeNetworkChangeSource.h"
#include "notify/DistributedNotificationCenter.h"
#include "power/FakeSleepWakeSource.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "sound/RecordingSpeechService.h"
#include "time/VirtualClock.h"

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
// network and the login manager, questions the test answers and a recording
// sound and speech sink. Its bundle does not lie inside the main application,
// so a due alarm is announced without an alarm window to show it.
class ClockExtraFixture : public ::testing::Test {
protected:
    ClockExtraFixture() : centre(tovana::DistributedNotificationCenter::createInProcess()), flushes(*centre, flushName) {}

    // The extra goes first: the wake registration is the process's.
    ~ClockExtraFixture() override { extra.reset(); }

    TovanaMenu& load(const char* at)
    {
        clock.setNow(utcTime(at));
        TovanaMenuServices services{clock, *centre, desktop};
        services.questions = &questions;
        services.sound = &sounds;
        services.speech = &speech;
        services.networkChanges = [this] {
            auto source = std::make_unique<tovana::FakeNetworkChangeSource>();
            network = source.get();
            return source;
        };
        services.sleepWake = [this] {
            auto source = std::make_unique<tovana::FakeSleepWakeSource>();
            sleep = source.get();
            return source;
        };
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
    QPointer<tovana::FakeNetworkChangeSource> network;
    QPointer<tovana::FakeSleepWakeSource> sleep;
    std::unique_ptr<TovanaMenu> extra;
};

