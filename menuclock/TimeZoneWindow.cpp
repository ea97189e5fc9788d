/*
 * Shows a frameless window that the user drags, that snaps to screen edges and that remembers its
 * frame. A press stores the grip point, each mouse move calls move, and the resulting move event
 * snaps the window and then notes its frame. Noting only sets the value in the settings domain;
 * writeFrame also synchronises it, at the end of a drag and on hiding.
 */
#include "TimeZoneWindow.h"

#include "MenuClockLog.h"
#include "WindowFrameString.h"
#include "WindowSnapping.h"

#include "input/KeyboardState.h"
#include "settings/SettingsDomain.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

Qt::WindowFlags flagsFor(TimeZoneWindow::Level level)
{
    // A tool window stays out of the task bar and does not keep the bar's
    // process alive.
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (level == TimeZoneWindow::KeptBelow)
        flags |= Qt::WindowStaysOnBottomHint;
    else if (level == TimeZoneWindow::KeptAbove)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

} // namespace

// The kept frame is applied last so that it wins over contentRect. An unreadable one is logged and
// contentRect stays.
TimeZoneWindow::TimeZoneWindow(const tovana::KeyboardState& keyboard, tovana::SettingsDomain& host,
                               const QRect& contentRect)
    : QWidget(nullptr, flagsFor(Normal)), m_keyboard(keyboard), m_host(host)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(autosaveName);
    setGeometry(contentRect);
    const QString key = WindowFrameString::key(autosaveName);
    if (const std::optional<QString> kept = m_host.string(key)) {
        if (const std::optional<QRect> frame = WindowFrameString::scan(*kept))
            setGeometry(*frame);
        else
            MenuClockLog::logLine(u"The floating clocks' frame \"%1\" cannot be read; it is not used"_s.arg(*kept));
    }
}

TimeZoneWindow::~TimeZoneWindow() = default;

void TimeZoneWindow::setLevel(int level)
{
    // Out-of-range values are clamped: -1 becomes KeptBelow and 5 becomes KeptAbove.
    const Level wanted = level <= 0 ? KeptBelow : level == 1 ? Normal : KeptAbove;
    if (wanted == m_level)
        return;
    m_level = wanted;
    // Changing the window flags recreates the native window, which can lose its place, so the
    // geometry is put back afterwards.
    const QRect frame = geometry();
    setWindowFlags(flagsFor(wanted));
    setGeometry(frame);
}

// Falls back to the primary screen, and to an empty rectangle when there is no screen at all.
QRect TimeZoneWindow::visibleFrame() const
{
    if (const QScreen* own = screen())
        return own->availableGeometry();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    return {};
}

// The result is one bounding rectangle. The primary screen counts in full, bar included, the
// others by their usable area.
QRect TimeZoneWindow::dragArea()
{
    QRect area;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        area = primary->geometry();
    for (const QScreen* screen : QGuiApplication::screens())
        area = area.united(screen->availableGeometry());
    return area;
}

void TimeZoneWindow::windowMoved()
{
    if (m_keyboard.isAltHeld() || !m_snapsToEdges || m_snapping)
        return;
    // move below can send another move event, which comes back here; the flag ends that second
    // round.
    m_snapping = true;
    const QPoint corner = WindowSnapping::snapped(geometry(), visibleFrame(), m_snapTolerance, m_padding);
    if (corner != pos())
        move(corner);
    m_snapping = false;
}

void TimeZoneWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // A press at (130, 110) on a window at (100, 100) gives (30, 10), the grip kept under the
    // pointer while dragging.
    m_initialLocation = event->globalPosition().toPoint() - pos();
    event->accept();
}

void TimeZoneWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !event->buttons().testFlag(Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(WindowSnapping::dragged(event->globalPosition().toPoint(), m_initialLocation, dragArea()));
    event->accept();
}

void TimeZoneWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    writeFrame();
    event->accept();
}

// Snapping comes before noting, so the frame noted is the one the window ends up with.
void TimeZoneWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    windowMoved();
    noteFrame();
}

void TimeZoneWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    noteFrame();
}

void TimeZoneWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    writeFrame();
}

void TimeZoneWindow::noteFrame()
{
    // Geometry set before the window is shown, as in the constructor, must not replace the kept
    // frame.
    if (!isVisible())
        return;
    m_host.setValue(WindowFrameString::key(autosaveName), WindowFrameString::format(geometry(), visibleFrame()));
}

void TimeZoneWindow::writeFrame()
{
    noteFrame();
    // A failed write is only logged; the window goes on working with the frame it has.
    if (const tovana::Status written = m_host.synchronise(); !written)
        MenuClockLog::logLine(u"The floating clocks' frame is not kept: %1"_s.arg(written.error()));
}
