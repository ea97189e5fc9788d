#pragma once

#include <QWidget>

class AbaxView;
class AbaxViewEngine;
struct AbaxServices;

namespace tovana {
class Clock;
class SettingsDomain;
class Timer;
class WindowFader;
} // namespace tovana

// The floating calculator window: borderless, translucent, above the other
// windows, with the calculator's view as its content. Shown, it ticks every
// 30 ms on the clock: it fades in as "Fade" asks, and hides once the idle
// seconds pass "Hide Delay", on the hide key, after a copy with "Hide On
// Copy" or when another program comes to the front, fading out as "Fade"
// asks. Hidden it is hidden (never a window at opacity 0 that still takes
// clicks), without a timer. It is made once and lives as long as its
// controller.
class AbaxWindow : public QWidget {
    Q_OBJECT

public:
    // The four states of the window.
    enum class State { Hidden, FadingIn, Shown, FadingOut };

    // The window's size, and where the preferences label sits in it.
    static constexpr QSize windowSize{480, 100};

    // The window of that engine, with its view; it takes the clock, the
    // settings, the clipboard and the sound of services.
    AbaxWindow(AbaxViewEngine& engine, const AbaxServices& services, QWidget* parent = nullptr);
    ~AbaxWindow() override;

    // Shows the calculator: typing starts afresh (cleared with "Clear On
    // Hide"), "Hide Delay" and "Fade" are read, the window goes to its
    // "Screen Location", comes to the front with the keyboard, and fades in
    // or shows at once. Showing again restarts from here, whatever the state.
    void activateAbax();
    // Places the window by "Screen Location" on the screen it is on.
    void positionWindow(const QString& location);
    // Another program came to the front: the next tick hides the window.
    void applicationDeactivated();

    State state() const { return m_state; }
    AbaxView& view() const { return *m_view; }
    // The opacity the fades have reached.
    double opacity() const;

signals:
    // The window came to the front or went, after its fade.
    void shown();
    void hidden();

private:
    void checkDeactivate();
    void fadedOut();

    AbaxViewEngine& m_engine;
    AbaxView* m_view;
    tovana::Clock& m_clock;
    tovana::SettingsDomain& m_settings;
    tovana::WindowFader* m_fader;
    tovana::Timer* m_deactivateTimer = nullptr;
    State m_state = State::Hidden;
    bool m_otherApplicationActivated = false;
    int m_fade = 0;
    int m_hideDelay = 0;
};
