/*
 * A main window whose type decides its frame and background, and which passes keys, left presses,
 * resizing and the end of being shown to an optional delegate. A left press records where the
 * window was gripped; moves with Alt held then drag a clear-background window by that grip, except
 * that under Wayland the compositor takes over at the press. Show, hide and state changes meet in
 * noteShown(), which compares with the last known state so that the delegate hears only of a
 * change from shown to not shown.
 */
#include "TovanaCustomWindow.h"

#include "CalendarLog.h"
#include "CalendarNavigation.h"

#include "input/KeyboardState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(u"wayland"_s);
}

// The union of every screen's frame, starting from the primary screen's.
QRect allScreens()
{
    // A null rectangle united with another gives the other, so the result is right without a
    // primary screen too.
    QRect all;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        all = primary->geometry();
    for (const QScreen* screen : QGuiApplication::screens())
        all = all.united(screen->geometry());
    return all;
}

} // namespace

TovanaCustomWindow::TovanaCustomWindow(int windowType, tovana::KeyboardState& keyboard, QWidget* parent)
    : QMainWindow(parent, TovanaGetMaskFromType(windowType)), m_windowType(windowType), m_keyboard(keyboard)
{
    if (hasClearBackground(windowType)) {
        // Before the native window is made: it needs a visual with alpha.
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }
    // Keys reach the window also when it has no frame.
    setFocusPolicy(Qt::StrongFocus);
}

Qt::WindowFlags TovanaCustomWindow::TovanaGetMaskFromType(int type)
{
    // Titled, closable, minimisable and resizable is what a plain window is.
    if (type == 3)
        return Qt::Window | Qt::FramelessWindowHint;
    return Qt::Window;
}

void TovanaCustomWindow::setLevel(int level)
{
    if (level == m_level)
        return;
    m_level = level;
    if (onWayland()) {
        // Shared by all windows of this class, so the line is logged once per run.
        static bool told = false;
        if (!told) {
            tovana::logLine(lcCalendar(), u"Wayland keeps windows in its own order: the calendar is not kept above "
                                          u"or below other windows here"_s);
            told = true;
        }
        return;
    }
    // New flags take the window off the screen; it comes back where it was.
    const bool visible = isVisible();
    const QPoint where = pos();
    // setWindowFlags() hides a visible window, and that hide comes through hideEvent(); the flag
    // keeps the delegate from being told that showing has ended.
    m_changingLevel = true;
    Qt::WindowFlags flags = windowFlags();
    // A level that is neither of the two clears both hints, which leaves the window in the normal
    // order.
    flags.setFlag(Qt::WindowStaysOnTopHint, level == CalendarNavigation::Floating);
    flags.setFlag(Qt::WindowStaysOnBottomHint, level == CalendarNavigation::Desktop);
    setWindowFlags(flags);
    if (visible) {
        move(where);
        show();
    }
    m_changingLevel = false;
    noteShown();
}

void TovanaCustomWindow::setMinimumContentSize(const QSize& size)
{
    if (QWidget* content = centralWidget())
        content->setMinimumSize(size);
}

void TovanaCustomWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_delegate && m_delegate->windowKeyDown(*event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TovanaCustomWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QMainWindow::mousePressEvent(event);
        return;
    }
    // Pressed at (500, 300) with the window at (420, 250), this is (80, 50); a drag to (510, 320)
    // then puts the window at (430, 270).
    initialLocation = event->globalPosition().toPoint() - pos();
    if (hasClearBackground(m_windowType) && m_keyboard.isAltHeld() && onWayland() && windowHandle()) {
        // Only the compositor moves windows there.
        windowHandle()->startSystemMove();
        return;
    }
    // Outside Wayland a press with Alt held reaches the delegate too, since the drag itself begins
    // in mouseMoveEvent().
    if (m_delegate)
        m_delegate->windowMouseDown(*event, 1);
    event->accept();
}

void TovanaCustomWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QMainWindow::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends the first click of the pair as an ordinary press, so the delegate has already had a
    // call with 1.
    if (m_delegate)
        m_delegate->windowMouseDown(*event, 2);
    event->accept();
}

void TovanaCustomWindow::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() is the set held down during the move; button() would be NoButton here.
    if (!event->buttons().testFlag(Qt::LeftButton) || !hasClearBackground(m_windowType) || !m_keyboard.isAltHeld()) {
        QMainWindow::mouseMoveEvent(event);
        return;
    }
    QPoint origin = event->globalPosition().toPoint() - initialLocation;
    // Never above the top of the screens, where the title could not be reached.
    const QRect screens = allScreens();
    if (!screens.isEmpty() && origin.y() < screens.top())
        origin.setY(screens.top());
    move(origin);
    event->accept();
}

void TovanaCustomWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_delegate)
        m_delegate->windowDidResize();
}

void TovanaCustomWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    noteShown();
}

void TovanaCustomWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    noteShown();
}

void TovanaCustomWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimising and restoring come as a state change, so the shown state has to be looked at here
    // as well.
    if (event->type() == QEvent::WindowStateChange)
        noteShown();
}

void TovanaCustomWindow::noteShown()
{
    const bool shown = isShown();
    const bool stopped = m_wasShown && !shown;
    // Updated even while the level changes, so that the show() after the hide is compared with the
    // true state.
    m_wasShown = shown;
    if (stopped && !m_changingLevel && m_delegate)
        m_delegate->windowDidStopShowing();
}
