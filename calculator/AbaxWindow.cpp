/*
 * Moves the calculator window through hidden, fading in, shown and fading out. activateAbax()
 * starts the cycle and makes a repeating timer; each tick runs checkDeactivate(), which asks the
 * window rules whether to hide. The fader's signals end the fades, and fadedOut() removes the
 * timer. Losing the foreground only sets a flag, so the decision to hide is made in one place, the
 * tick.
 */
#include "AbaxWindow.h"

#include "AbaxServices.h"
#include "AbaxSettings.h"
#include "AbaxView.h"
#include "AbaxViewEngine.h"
#include "AbaxWindowRules.h"
#include "CalculatorLog.h"

#include "settings/SettingsDomain.h"
#include "time/Timer.h"
#include "windows/WindowFader.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AbaxWindow::AbaxWindow(AbaxViewEngine& engine, const AbaxServices& services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_engine(engine),
      m_view(new AbaxView(engine, services.settings, services.clipboard, services.sound, this)),
      m_clock(services.clock), m_settings(services.settings),
      m_fader(new tovana::WindowFader(*this, services.clock, this))
{
    setObjectName(u"AbaxWindow"_s);
    setWindowTitle(tr("Calculator"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(windowSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    connect(m_fader, &tovana::WindowFader::fadedIn, this, [this] {
        // Only a fade begun by activateAbax() is announced. checkDeactivate() sets Shown itself
        // before it brings the window back, so shown() is not emitted a second time for the same
        // showing.
        if (m_state != State::FadingIn)
            return;
        m_state = State::Shown;
        emit shown();
    });
    connect(m_fader, &tovana::WindowFader::fadedOut, this, &AbaxWindow::fadedOut);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
            if (now != Qt::ApplicationActive && m_state != State::Hidden)
                applicationDeactivated();
        });
    }
}

AbaxWindow::~AbaxWindow() = default;

double AbaxWindow::opacity() const
{
    return m_fader->opacity();
}

void AbaxWindow::activateAbax()
{
    // Reset before the timer starts: a flag left from the last showing would hide the window at
    // its first tick.
    m_otherApplicationActivated = false;
    m_engine.initiateTyping();
    // Read once per showing and then kept, so a changed preference counts from the next
    // activation.
    m_hideDelay = int(abaxInteger(m_settings, AbaxHideDelayKey));
    m_fade = int(abaxInteger(m_settings, AbaxFadeKey));
    positionWindow(m_settings.string(AbaxScreenLocationKey).value_or(u"center"_s));

    // The old timer is still there when the window is activated again before it was hidden. After
    // a completed hide the pointer is null and the delete does nothing.
    delete m_deactivateTimer;
    m_deactivateTimer = new tovana::Timer(m_clock, AbaxTickInterval, tovana::Timer::Repeat::Repeating, this);
    connect(m_deactivateTimer, &tovana::Timer::fired, this, &AbaxWindow::checkDeactivate);

    // Set before fadeIn(), because the fadedIn handler ignores a fade that ends in another state,
    // and shown() would be lost.
    m_state = State::FadingIn;
    // Shown, raised and given the keyboard now; at full opacity at once
    // unless the window fades in.
    m_fader->fadeIn(abaxShowOpacity(m_fade), 1.0, AbaxFadeStep, AbaxTickInterval);
    m_view->setFocus(Qt::ActiveWindowFocusReason);
}

void AbaxWindow::positionWindow(const QString& location)
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Measured against the whole screen, including any area that panels take up.
    move(abaxWindowOrigin(location, screen->geometry(), windowSize));
}

void AbaxWindow::applicationDeactivated()
{
    m_otherApplicationActivated = true;
}

void AbaxWindow::checkDeactivate()
{
    const AbaxTickState tick{m_engine.secondsSinceLastActivity(), m_hideDelay, m_engine.locked(),
                             m_otherApplicationActivated, m_engine.escaped()};
    if (abaxShouldHide(tick)) {
        // The timer keeps ticking during the fade, so without this check every tick would start
        // the fade-out again.
        if (m_state == State::FadingOut)
            return;
        m_state = State::FadingOut;
        m_fader->fadeOut(AbaxFadeStep, abaxFadesOut(m_fade) ? AbaxTickInterval : std::chrono::milliseconds(0), 1.0);
        return;
    }
    // A key while the window faded out for want of one brings it back, at
    // once: the user is typing into it.
    if (m_state == State::FadingOut) {
        m_state = State::Shown;
        m_fader->fadeIn(1.0, 1.0, AbaxFadeStep, AbaxTickInterval);
    }
}

void AbaxWindow::fadedOut()
{
    // Set before hidden() is emitted, so a receiver that asks for the state gets Hidden.
    m_state = State::Hidden;
    delete m_deactivateTimer;
    m_deactivateTimer = nullptr;
    if (abaxYes(m_settings, AbaxClearOnHideKey))
        m_engine.clear();
    emit hidden();
}
