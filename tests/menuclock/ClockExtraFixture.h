#pragma once

#include "ClockServiceFakes.h"
#include "TovanaMenu.h"

#include "Environment.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "TovanaPrefs.h"

#include "desktop/RecordingDesktopServices.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "time/VirtualClock.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

// The clock extra on a virtual clock (in UTC until a test says otherwise)
// with an in-process notification centre, a private home, a recording
// desktop and the clock's shared fakes (ClockServiceFakes): a workspace where
// nothing runs, questions the test answers, recorded sound and speech, a
// keyboard with nothing held, quiet network and login-manager sources and a
// status bar of its own. Its bundle does not lie inside the main application,
// so a due alarm is announced without an alarm window to show it.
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
        // The sources are the fixture's, so the extra before has let go of
        // them before the next one starts them.
        extra.reset();
        clock.setNow(at);
        extra = std::make_unique<TovanaMenu>(bundlePath, fakes.with(clock, *centre, desktop));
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
    tovana::VirtualClock clock;
    std::unique_ptr<tovana::DistributedNotificationCenter> centre;
    tovana::test::NotificationRecorder flushes;
    tovana::RecordingDesktopServices desktop;
    ClockServiceFakes fakes{clock};
    std::unique_ptr<TovanaMenu> extra;
};
