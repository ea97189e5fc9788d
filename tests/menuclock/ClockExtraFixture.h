#pragma once

#include "TovanaMenu.h"

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "dialogs/RecordingQuestionPanel.h"
#include "input/FakeKeyboardState.h"
#include "network/FakeNetworkChangeSource.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "power/FakeSleepWakeSource.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "sound/RecordingSpeechService.h"
#include "time/VirtualClock.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

// The clock extra on a virtual clock (in UTC until a test says otherwise)
// with an in-process notification centre, a private home, a keyboard with
// nothing held, fakes of the network and the login manager, questions the
// test answers, and a recording desktop, sound and speech sink. Its bundle
// does not lie inside the main application, so a due alarm is announced
// without an alarm window to show it.
class ClockExtraFixture : public ::testing::Test {
protected:
    ClockExtraFixture() : centre(tovana::DistributedNotificationCenter::createInProcess()), flushes(*centre, flushName) {}

    // The extra goes first: the wake registration is the process's.
    ~ClockExtraFixture() override { extra.reset(); }

    static QString builtBundle() { return QString::fromUtf8(TOVANA_MENU_BUNDLE); }

    // A new extra at `at`, made from the bundle at bundlePath, once the one
    // before it is gone; every notification it posted while loading has been
    // delivered when it returns.
    TovanaMenu& load(const QDateTime& at, const QString& bundlePath = builtBundle())
    {
        extra.reset();
        clock.setNow(at);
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
        extra = std::make_unique<TovanaMenu>(bundlePath, services);
        flush();
        return *extra;
    }
    TovanaMenu& load(const char* at) { return load(utc(at)); }

    tovana::SettingsDomain& suite() { return tovana::SettingsDomain::named(appTovanaPrefs); }

    // The user's world-clock locations (each a LocationRecord).
    void writeLocations(const QVariantList& locations)
    {
        const QString file = tovana::Paths::map(QStringLiteral("~/Library/Application Support/Tovana Locations"));
        EXPECT_TRUE(tovana::PropertyList::writeFile(file, locations).ok());
    }

    // Every notification posted before this has been delivered when it
    // returns: the centre delivers in posting order.
    void flush()
    {
        const qsizetype before = flushes.count();
        ASSERT_TRUE(centre->post(flushName).ok());
        ASSERT_TRUE(flushes.waitForCount(before + 1));
    }

    void advanceTo(const char* at)
    {
        clock.advanceTo(utc(at));
        flush();
    }

    void advance(std::chrono::milliseconds span)
    {
        clock.advance(span);
        flush();
    }

    // Posts name, with a text object or a dictionary, and waits until it has
    // been delivered.
    void post(const QString& name, const std::optional<QString>& object = std::nullopt)
    {
        ASSERT_TRUE(centre->post(name, object).ok());
        flush();
    }
    void post(const QString& name, const QVariantMap& userInfo)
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
