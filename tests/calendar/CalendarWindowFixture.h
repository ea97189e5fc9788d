/*
 * Builds a calendar window out of fakes and gives the tests the handles to drive it. A test puts
 * its settings into suite, often with storeSettings(), and calls shown(), which goes through
 * window() and calendar() and makes the controller on first use. After that view(), drain() and
 * pointOfDay() work on the same controller. For another start state a test calls dropCalendar()
 * and then shown() again; the fakes stay, and with them what they have recorded.
 */
#pragma once

#include "MyCal.h"
#include "MyCalServices.h"
#include "PrefsCalDelegate.h"
#include "PrefsCalServices.h"
#include "myCalView.h"

#include "Environment.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"
#include "TovanaPrefs.h"
#include "bundle/Bundle.h"
#include "contacts/RecordingAddressBook.h"
#include "desktop/RecordingDesktopServices.h"
#include "hotkeys/RecordingHotKeyCenter.h"
#include "http/FakeHttpClient.h"
#include "dialogs/RecordingAlertPanel.h"
#include "input/FakeKeyboardState.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/NotificationCenter.h"
#include "panels/ColourPanel.h"
#include "panels/FontPanel.h"
#include "print/RecordingPrintService.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The calendar window's controller on a private home, a virtual clock and
// every service faked; the strings and toolbar pictures of the built
// "Calendar Window Demo.app". The window is made by window(), after the test
// has written the settings it wants.
class CalendarWindowTest : public ::testing::Test {
protected:
    static tovana::Bundle demoBundle()
    {
        // EXPECT and not ASSERT, because an ASSERT can only stand in a function that returns void.
        // If the bundle is missing, the test is marked as failed and goes on with an empty one.
        const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(QStringLiteral(CALENDAR_WINDOW_BUNDLE));
        EXPECT_TRUE(bundle.ok()) << bundle.error().toStdString();
        return bundle ? *bundle : tovana::Bundle();
    }

    // Writes the packed settings with these fields changed from the fallbacks.
    void storeSettings(int layoutTag, int windowType = 0, int level = 1, int doubleClick = 7)
    {
        // Starts from the window's fallbacks, so fields without a parameter keep their usual
        // values. Action 7 is the double click that does nothing; a test that wants a program
        // started has to ask for it.
        CalendarSettings settings = CalendarSettings::windowFallbacks();
        settings.layoutTag = layoutTag;
        settings.windowType = windowType;
        settings.windowLevel = level;
        settings.doubleClickAction = doubleClick;
        suite.setValue(CalendarSettings::key, settings.text());
    }

    MyCal& calendar()
    {
        if (!m_calendar)
            m_calendar = std::make_unique<MyCal>(services);
        return *m_calendar;
    }
    QWidget* window() { return calendar().window(); }
    myCalView& view() { return *calendar().calendarView(); }
    // Drops the controller and its window, as the main application does.
    void dropCalendar() { m_calendar.reset(); }

    void shown()
    {
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    }
    static void drain()
    {
        // Several rounds, because handling one event can post others that a single round may leave
        // waiting.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    // A point of the view that lies on that day of the shown months.
    std::optional<QPoint> pointOfDay(int month, int day)
    {
        // Offers the view points 4 pixels apart as clicks and lets its own hit test name the day.
        // A cell narrower or lower than 4 pixels could be missed. The view keeps the found point
        // as its last click.
        for (int y = 2; y < view().height(); y += 4) {
            for (int x = 2; x < view().width(); x += 4) {
                view().SetLastClick(QPointF(x, y));
                if (view().GetMonthClicked() == month && view().GetDayClicked() == day)
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }

    qsizetype closeNotices() const { return posted.names().count(TovanaCalCloseNotification); }

    // First, so the private home is in place before the settings domain is asked for, and it is
    // taken down last.
    tovana::test::ScopedXdgHome home;
    tovana::VirtualClock clock{utc(2025, 6, 15, 12, 0)};
    std::unique_ptr<tovana::DistributedNotificationCenter> notifications =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::NotificationCenter localNotifications;
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    tovana::RecordingAddressBook addressBook;
    const tovana::Bundle bundle = demoBundle();
    tovana::FakeKeyboardState keyboard;
    tovana::RecordingDesktopServices desktop;
    tovana::RecordingAlertPanel alerts;
    tovana::RecordingSoundService sound{clock};
    tovana::RecordingPrintService printing;
    tovana::RecordingHotKeyCenter hotKeys;
    tovana::FakeHttpClient http;
    tovana::ColourPanel colourPanel;
    tovana::FontPanel fontPanel;
    PrefsCalDelegate preferences{PrefsCalServices{clock, suite, *notifications, localNotifications, hotKeys, sound,
                                                  keyboard, desktop, http, colourPanel, fontPanel, bundle}};
    const MyCalServices services{clock,   *notifications, localNotifications, suite, addressBook, bundle,
                                 keyboard, desktop,       alerts,             sound, printing,    preferences};
    tovana::test::NotificationRecorder posted{*notifications};

private:
    // Declared last and so destroyed first, while the services that it was made with still exist.
    std::unique_ptr<MyCal> m_calendar;
};
