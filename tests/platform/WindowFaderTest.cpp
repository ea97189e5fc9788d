#include "TestSupport.h"

#include "time/VirtualClock.h"
#include "windows/WindowFader.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using tovana::VirtualClock;
using tovana::WindowFader;

namespace {

// A window on a virtual clock, and its opacity after each step of a fade.
class Fading : public ::testing::Test {
protected:
    // Advances one period at a time, noting the opacity each time, until
    // the fade ends (at most `limit` periods).
    QList<double> steps(std::chrono::milliseconds period, int limit = 100)
    {
        QList<double> seen;
        for (int i = 0; i < limit && fader.isFading(); ++i) {
            clock.advance(period);
            // Qt keeps a window's opacity in 256 steps.
            EXPECT_NEAR(window.windowOpacity(), fader.opacity(), 1.0 / 255);
            seen.append(fader.opacity());
        }
        return seen;
    }

    VirtualClock clock;
    QWidget window;
    WindowFader fader{window, clock};
};

} // namespace

// The to-do window: 30 steps of 0.85/30, 15 ms apart, in and out; it
// ends hidden, ready to show at 0.85 again.
TEST_F(Fading, AFadeOutEndsWithTheWindowHiddenAndItsOpacityBack)
{
    QSignalSpy in(&fader, &WindowFader::fadedIn);
    QSignalSpy out(&fader, &WindowFader::fadedOut);
    fader.fadeIn(0.0, 0.85, 0.85 / 30, 15ms);
    EXPECT_TRUE(window.isVisible());
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 0.0) << "the first step waits one period";

    const QList<double> up = steps(15ms);
    ASSERT_EQ(up.size(), 30);
    EXPECT_NEAR(up.at(0), 0.85 / 30, 1e-9);
    EXPECT_NEAR(up.at(14), 0.85 / 2, 1e-9);
    EXPECT_EQ(up.last(), 0.85) << "the fade lands on its end, not a rounding error short of it";
    EXPECT_EQ(in.count(), 1);

    fader.fadeOut(0.85 / 30, 15ms, 0.85);
    const QList<double> down = steps(15ms);
    ASSERT_EQ(down.size(), 30);
    EXPECT_NEAR(down.at(0), 0.85 - 0.85 / 30, 1e-9);
    EXPECT_FALSE(window.isVisible()) << "no invisible window left to take clicks";
    EXPECT_EQ(fader.opacity(), 0.85);
    EXPECT_EQ(out.count(), 1);
    EXPECT_EQ(clock.monotonicNow(), 900ms) << "sixty steps of 15 ms, none of them waited for on the spot";
}

// The calculator: shown at 0.01, up by 0.04 every 30 ms; a hide in the
// middle of the fade in goes down from where the window is.
TEST_F(Fading, AFadeStartsFromWhereTheOneItReplacesLeftTheWindow)
{
    fader.fadeIn(0.01, 1.0, 0.04, 30ms);
    for (int i = 0; i < 10; ++i)
        clock.advance(30ms);
    EXPECT_NEAR(fader.opacity(), 0.41, 1e-9);

    fader.fadeOut(0.04, 30ms, 0.0);
    clock.advance(30ms);
    EXPECT_NEAR(fader.opacity(), 0.37, 1e-9);
    const QList<double> down = steps(30ms);
    EXPECT_EQ(down.size(), 10);
    EXPECT_FALSE(window.isVisible());

    // Shown again at once (the calculator's "never fade"), then hidden at once.
    fader.fadeIn(1.0, 1.0, 0.04, 30ms);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fader.opacity(), 1.0);
    EXPECT_FALSE(fader.isFading());
    fader.fadeOut(0.04, 0ms, 1.0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(fader.isFading());
}

TEST_F(Fading, StopsWhenAskedOrWhenTheWindowGoes)
{
    fader.fadeIn(0.0, 0.85, 0.85 / 30, 15ms);
    clock.advance(150ms);
    fader.stop();
    const double stopped = fader.opacity();
    clock.advance(1s);
    EXPECT_EQ(fader.opacity(), stopped);
    EXPECT_TRUE(window.isVisible());

    // A window already hidden only takes the opacity for its next showing.
    window.hide();
    QSignalSpy out(&fader, &WindowFader::fadedOut);
    fader.fadeOut(0.1, 15ms, 0.5);
    EXPECT_FALSE(fader.isFading());
    EXPECT_EQ(fader.opacity(), 0.5);
    EXPECT_EQ(out.count(), 0);

    auto doomed = std::make_unique<QWidget>();
    WindowFader orphan(*doomed, clock);
    orphan.fadeIn(0.0, 1.0, 0.1, 15ms);
    doomed.reset();
    clock.advance(1s);
    EXPECT_FALSE(orphan.isFading());
}
