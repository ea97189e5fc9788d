#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

class QWidget;

namespace tovana {

class Clock;
class Timer;

// Fades one window in and out in steps on a Clock's timers, so the event loop
// goes on between the steps and a test runs a fade on a VirtualClock.
//
// A fade changes the window's opacity by `step` every `period`, the first
// step one period after the call, and lands exactly on its end value
// whatever the rounding of the steps. A fade out ends with the window hidden
// (hide()), never as an invisible window that still takes clicks, and its
// opacity then set back to the value asked for, ready for the next showing.
// A new fade replaces the one running, from the opacity the window has
// reached. A period of 0 (or a step of 0 or less) does the whole fade at
// once, inside the call.
//
// Opacity is the window's windowOpacity(), 0 to 1 (a fade starts from what
// the fader last set when the window still has it, so steps do not drift
// with the window's rounding); on a desktop without a
// compositor the steps change nothing that shows, but the window still ends
// hidden. The window must outlive the fader or be deleted with it; a fader
// whose window is gone does nothing. Main thread only.
class WindowFader : public QObject {
    Q_OBJECT

public:
    // window is the top-level widget to fade; clock gives the timers and
    // must outlive the fader.
    WindowFader(QWidget& window, Clock& clock, QObject* parent = nullptr);
    ~WindowFader() override;

    // Shows the window at opacity `from` (a window already shown jumps to
    // `from` too), raises it, and fades it up to `to` by `step` every
    // `period`; fadedIn() follows. For a window already shown that should
    // just come forward, pass from == to.
    void fadeIn(double from, double to, double step, std::chrono::milliseconds period);
    // Fades the window down from the opacity it has by `step` every `period`;
    // at 0 it is hidden and given opacityWhenHidden, then fadedOut() follows.
    // A window already hidden is only given opacityWhenHidden (no signal).
    void fadeOut(double step, std::chrono::milliseconds period, double opacityWhenHidden);
    // Stops a running fade where it is (no signal).
    void stop();

    bool isFading() const;

    // The opacity the window has, as the fader last set it: exact, where the
    // window itself keeps its opacity in 256 steps (so 0.85 reads 0.847).
    double opacity() const;

signals:
    void fadedIn();
    void fadedOut();

private:
    void start(double from, double to, double step, std::chrono::milliseconds period);
    void advance();
    void finish();
    void setOpacity(double opacity);

    QPointer<QWidget> m_window;
    Clock& m_clock;
    Timer* m_timer = nullptr;
    double m_from = 0;
    double m_to = 0;
    double m_step = 0;
    int m_stepsTaken = 0;
    bool m_out = false;
    double m_opacityWhenHidden = 1;
    double m_opacity = -1; // last set; -1 before the first
};

} // namespace tovana
