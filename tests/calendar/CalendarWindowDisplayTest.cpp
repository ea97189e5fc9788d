// The calendar window on a real X server with a window manager (Xvfb and
// openbox): each window type as the window manager frames it, and the level
// key taking the window above, to normal and below the others as the window
// manager records it. Set TOVANA_CALENDAR_SCREENS to a folder to keep the
// screenshots.

#include "ManagedDisplay.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::test::ManagedDisplay;

namespace {

const QString demoClass = u"tovana_calendar_window_demo"_s;

QString hex(quint32 window)
{
    return u"0x"_s + QString::number(window, 16);
}

class CalendarWindowOnADisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!display.ok())
            GTEST_SKIP() << "no managed display: " << display.error().toStdString();
        for (const QString& tool : {u"xdotool"_s, u"import"_s}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/deps.sh installs it)";
        }
    }

    QString screensFolder() const
    {
        const QString kept = qEnvironmentVariable("TOVANA_CALENDAR_SCREENS");
        return !kept.isEmpty() && QDir().mkpath(kept) ? kept : scratch.path();
    }

    // The calendar's window as the window manager lists it now (the window
    // of a new level may be a new one).
    std::optional<quint32> calendarWindow() const
    {
        const QList<quint32> windows = display.windowsOfClass(demoClass);
        for (const quint32 window : windows) {
            if (display.xprop({u"-id"_s, hex(window), u"WM_NAME"_s}).contains(u"\"Calendar\""_s))
                return window;
        }
        return std::nullopt;
    }

    // Waits until the calendar's _NET_WM_STATE shows (or lacks) above and
    // below as wanted; the last state read.
    QString waitForState(bool above, bool below) const
    {
        QString state;
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (const std::optional<quint32> window = calendarWindow()) {
                state = display.xprop({u"-id"_s, hex(*window), u"_NET_WM_STATE"_s}).trimmed();
                if (state.contains(u"_NET_WM_STATE_ABOVE"_s) == above
                    && state.contains(u"_NET_WM_STATE_BELOW"_s) == below)
                    return state;
            }
            QTest::qWait(50);
        }
        return state;
    }

    ManagedDisplay display;
    QTemporaryDir scratch;
};

TEST_F(CalendarWindowOnADisplay, EachTypeIsFramedAsItSaysAndTheLevelKeyGoesRoundAboveNormalBelow)
{
    const struct {
        int type;
        bool framed;
    } types[] = {{0, true}, {1, true}, {2, true}, {3, false}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        QString error;
        const std::unique_ptr<tovana::test::ChildProcess> demo = display.startClient(
            QStringLiteral(CALENDAR_WINDOW_DEMO),
            {u"--type"_s, QString::number(t.type), u"--layout"_s, u"2"_s, u"--level"_s, u"2"_s}, demoClass, error);
        ASSERT_TRUE(demo) << error.toStdString();
        std::optional<quint32> window;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            window = calendarWindow();
            return window && display.windowState(*window) == u"Normal"_s;
        }, 10000));

        // A titled window has the window manager's frame; the borderless one none.
        const QString extents = display.xprop({u"-id"_s, hex(*window), u"_NET_FRAME_EXTENTS"_s});
        const bool noFrame = extents.contains(u"= 0, 0, 0, 0"_s) || !extents.contains(u'=');
        EXPECT_EQ(!noFrame, t.framed) << extents.toStdString();
        QTest::qWait(300);
        const QString shot = screensFolder() + u"/calendar-type-%1.png"_s.arg(t.type);
        EXPECT_TRUE(display.run(u"import"_s, {u"-window"_s, u"root"_s, shot}));

        // Floating, then the level key three times: normal, desktop, floating.
        std::cout << "type " << t.type << " floating: " << waitForState(true, false).toStdString() << "\n";
        EXPECT_TRUE(waitForState(true, false).contains(u"_NET_WM_STATE_ABOVE"_s));
        const struct {
            const char* level;
            bool above;
            bool below;
        } steps[] = {{"normal", false, false}, {"desktop", false, true}, {"floating", true, false}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.level);
            window = calendarWindow();
            ASSERT_TRUE(window);
            ASSERT_TRUE(display.run(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(*window)}));
            ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"F8"_s}));
            const QString state = waitForState(step.above, step.below);
            std::cout << "type " << t.type << " after F8, " << step.level << ": " << state.toStdString() << "\n";
            EXPECT_EQ(state.contains(u"_NET_WM_STATE_ABOVE"_s), step.above) << state.toStdString();
            EXPECT_EQ(state.contains(u"_NET_WM_STATE_BELOW"_s), step.below) << state.toStdString();
            EXPECT_EQ(display.windowState(*calendarWindow()), u"Normal"_s) << "shown again after the new level";
        }
    }
}

} // namespace
