#include "MenuBarWindow.h"

#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#if defined(TOVANA_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define TOVANA_BAR_ON_X11 1
#endif

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// Screen readers see the bar as a tool bar holding the extras' menu buttons,
// not as a frame of the desktop's.
QAccessibleInterface* accessibleForBar(const QString& className, QObject* object)
{
    if (className != QLatin1StringView(MenuBarWindow::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ToolBar);
}

#ifdef TOVANA_BAR_ON_X11
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

void setCardinals(xcb_connection_t* connection, xcb_window_t window, const char* property, const uint32_t* values,
                  uint32_t count)
{
    const xcb_atom_t name = atom(connection, property);
    if (name != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, XCB_ATOM_CARDINAL, 32, count, values);
}
#endif

} // namespace

MenuBarWindow::MenuBarWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      m_layout(new QHBoxLayout(this))
{
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleForBar);
        return true;
    }();
    Q_UNUSED(accessible);
    setWindowTitle(u"Tovana menu bar"_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt passes the dock type on to a native window only once it exists, and
    // the window manager reads it when the window is first shown: so the
    // native window is made now, before anything shows it.
    winId();
    setAttribute(Qt::WA_X11NetWmWindowTypeDock);
    setAutoFillBackground(false);
    // paintEvent() fills all it is asked to paint, so Qt need not clear it
    // first each time an extra's view changes (a clock, every second).
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layout->setContentsMargins(0, 0, edgeMargin, 0);
    m_layout->setSpacing(spacing);
    m_layout->addStretch(1);
    setFixedHeight(MenuExtra::barThickness());
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &MenuBarWindow::followScreen);
}

void MenuBarWindow::arrange(const QList<MenuExtra*>& extras)
{
    for (const QPointer<MenuExtra>& old : std::as_const(m_extras)) {
        if (old)
            disconnect(old, &MenuExtra::changed, this, &MenuBarWindow::refresh);
    }
    m_extras.clear();
    for (MenuExtra* extra : extras) {
        m_extras.append(extra);
        connect(extra, &MenuExtra::changed, this, &MenuBarWindow::refresh);
    }
    refresh();
}

void MenuBarWindow::refresh()
{
    QList<MenuExtraView*> wanted;
    for (const QPointer<MenuExtra>& extra : std::as_const(m_extras)) {
        if (extra)
            wanted.append(extra->view());
    }
    QList<QWidget*> laidOut;
    for (int i = 1; i < m_layout->count(); ++i) // the stretch stays first
        laidOut.append(m_layout->itemAt(i)->widget());
    // Extras change every second (a clock); the layout is rebuilt only when
    // the views themselves or their order changed.
    const bool sameViews = std::equal(wanted.begin(), wanted.end(), laidOut.begin(), laidOut.end());
    if (!sameViews) {
        while (m_layout->count() > 1) {
            QLayoutItem* item = m_layout->takeAt(1);
            if (QWidget* view = item->widget(); view && !wanted.contains(view))
                view->hide();
            delete item;
        }
        for (MenuExtraView* view : std::as_const(wanted)) {
            if (view->parentWidget() != this)
                view->setParent(this);
            m_layout->addWidget(view, 0, Qt::AlignVCenter);
        }
        update();
    }
    for (const QPointer<MenuExtra>& extra : std::as_const(m_extras)) {
        if (extra)
            extra->view()->setVisible(extra->length() > 0);
    }
}

void MenuBarWindow::placeOnPrimaryScreen()
{
    followScreen(QGuiApplication::primaryScreen());
}

void MenuBarWindow::followScreen(QScreen* screen)
{
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, [this] { followScreen(m_screen); });
    const QRect area = screen->geometry();
    setScreen(screen);
    setGeometry(area.x(), area.y(), area.width(), MenuExtra::barThickness());
    setFixedWidth(area.width());
    reserveStrut();
}

void MenuBarWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reserveStrut();
}

void MenuBarWindow::reserveStrut()
{
#ifdef TOVANA_BAR_ON_X11
    if (QGuiApplication::platformName() != u"xcb" || !m_screen || !windowHandle())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto window = xcb_window_t(winId());
    // Struts count from the edge of the whole X screen, in device pixels.
    const qreal ratio = m_screen->devicePixelRatio();
    const QRect area = m_screen->geometry();
    const auto top = uint32_t(std::lround((area.y() + MenuExtra::barThickness()) * ratio));
    const auto left = uint32_t(std::lround(area.x() * ratio));
    const auto right = uint32_t(std::lround((area.x() + area.width()) * ratio)) - 1;
    const std::array<uint32_t, 4> strut = {0, 0, top, 0};
    // left, right, top, bottom, then the start and end of each along its edge.
    const std::array<uint32_t, 12> partial = {0, 0, top, 0, 0, 0, 0, 0, left, right, 0, 0};
    setCardinals(connection, window, "_NET_WM_STRUT", strut.data(), uint32_t(strut.size()));
    setCardinals(connection, window, "_NET_WM_STRUT_PARTIAL", partial.data(), uint32_t(partial.size()));
    const uint32_t allDesktops = 0xFFFFFFFF;
    setCardinals(connection, window, "_NET_WM_DESKTOP", &allDesktops, 1);
    xcb_flush(connection);
#endif
}

void MenuBarWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().window());
    // A hairline along the bottom edge sets the bar off from the windows below.
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), palette().mid());
}

} // namespace tovana

#include "moc_MenuBarWindow.cpp"
