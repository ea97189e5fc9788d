/*
 * Runs window fades as a count of timer steps. fadeIn() and, for a visible window, fadeOut() set
 * the bounds and call start(), which either goes straight to finish() or creates a repeating timer
 * that drives advance() until the distance is covered. A live m_timer is what marks a fade as
 * running, and m_out tells finish() which ending to apply.
 */
#include "windows/WindowFader.h"

#include "time/Timer.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tovana {

WindowFader::WindowFader(QWidget& window, Clock& clock, QObject* parent)
    : QObject(parent), m_window(&window), m_clock(clock)
{
}

WindowFader::~WindowFader() = default;

void WindowFader::fadeIn(double from, double to, double step, std::chrono::milliseconds period)
{
    if (!m_window)
        return;
    from = std::clamp(from, 0.0, 1.0);
    // Set before show(), so that the window does not appear for a moment at its old opacity.
    setOpacity(from);
    if (!m_window->isVisible())
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_out = false;
    start(from, std::clamp(to, 0.0, 1.0), step, period);
}

void WindowFader::fadeOut(double step, std::chrono::milliseconds period, double opacityWhenHidden)
{
    if (!m_window)
        return;
    m_opacityWhenHidden = std::clamp(opacityWhenHidden, 0.0, 1.0);
    if (!m_window->isVisible()) {
        stop();
        setOpacity(m_opacityWhenHidden);
        return;
    }
    // Must be set before start(), which may call finish() at once.
    m_out = true;
    start(opacity(), 0.0, step, period);
}

void WindowFader::stop()
{
    delete m_timer;
    m_timer = nullptr;
}

bool WindowFader::isFading() const
{
    return m_timer != nullptr;
}

double WindowFader::opacity() const
{
    if (!m_window)
        return 0;
    // Someone else set it since (a window shown at 0.9999, say).
    const double shown = m_window->windowOpacity();
    // Compared in whole 255ths: 0.85 becomes int(216.75) = 216.
    return int(shown * 255) == int(m_opacity * 255) ? m_opacity : shown;
}

void WindowFader::setOpacity(double opacity)
{
    m_opacity = opacity;
    m_window->setWindowOpacity(opacity);
}

void WindowFader::start(double from, double to, double step, std::chrono::milliseconds period)
{
    stop();
    m_from = from;
    m_to = to;
    m_step = step;
    m_stepsTaken = 0;
    if (period.count() <= 0 || step <= 0 || from == to) {
        finish();
        return;
    }
    m_timer = new Timer(m_clock, period, Timer::Repeat::Repeating, this);
    connect(m_timer, &Timer::fired, this, &WindowFader::advance);
}

void WindowFader::advance()
{
    if (!m_window) {
        stop();
        return;
    }
    ++m_stepsTaken;
    // Counted from the start rather than added up, so thirty steps of
    // 0.85/30 end on 0.85 and not a rounding error short of it.
    const double moved = m_stepsTaken * m_step;
    const double distance = std::abs(m_to - m_from);
    // With a distance of 1 and a step of 0.3 the fourth tick reaches 1.2 and ends the fade.
    if (moved >= distance - 1e-9) {
        finish();
        return;
    }
    setOpacity(m_to > m_from ? m_from + moved : m_from - moved);
}

void WindowFader::finish()
{
    // Comes before the signals, so isFading() is already false in their slots.
    stop();
    if (!m_window)
        return;
    if (!m_out) {
        setOpacity(m_to);
        emit fadedIn();
        return;
    }
    setOpacity(0.0);
    m_window->hide();
    // Restored only after hide(), or the window would flash up again.
    setOpacity(m_opacityWhenHidden);
    emit fadedOut();
}

} // namespace tovana

#include "moc_WindowFader.cpp"
