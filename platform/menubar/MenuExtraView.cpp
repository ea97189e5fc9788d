#include "MenuExtraView.h"

#include "MenuExtra.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QtMath>

#include <algorithm>
#include <bit>

namespace tovana {

namespace {

// Qt's buttons are single bits in the order left, right, middle, back,
// forward, ...; the bit's place is the button number the handlers expect.
int buttonNumberOf(Qt::MouseButton button)
{
    const auto bits = static_cast<unsigned>(button);
    return bits == 0 ? 0 : std::countr_zero(bits);
}

QRectF centred(const QSizeF& size, const QRectF& in)
{
    return QRectF(in.left() + (in.width() - size.width()) / 2, in.top() + (in.height() - size.height()) / 2,
                  size.width(), size.height());
}

// What screen readers see of an extra (or a status item) in the bar: a menu
// button named by the extra's accessible name, described by its tool tip,
// whose press opens its menu. Qt would make it a plain widget, which AT-SPI
// reads as a "filler" that nothing can operate.
class MenuExtraViewAccessible : public QAccessibleWidget {
public:
    explicit MenuExtraViewAccessible(MenuExtraView* view) : QAccessibleWidget(view, QAccessible::ButtonMenu) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const MenuExtra* extra = menuExtra();
        const bool down = extra && extra->isMenuDown();
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = down;
        state.collapsed = !down;
        return state;
    }

    QString text(QAccessible::Text which) const override
    {
        // Qt reads the tool tip only as a widget's tool tip; a person wants
        // it as the description too.
        if (which == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return widget()->toolTip();
        return QAccessibleWidget::text(which);
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }

    void doAction(const QString& action) override
    {
        // As a click would, but whatever the view makes of clicks: the menu
        // opens, and the call returns at once.
        if (action != pressAction() && action != showMenuAction())
            return;
        if (MenuExtra* extra = menuExtra())
            extra->popUpMenu();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    MenuExtra* menuExtra() const
    {
        auto* view = qobject_cast<MenuExtraView*>(widget());
        return view ? view->menuExtra() : nullptr;
    }
};

QAccessibleInterface* accessibleForView(const QString& className, QObject* object)
{
    if (className != QLatin1StringView(MenuExtraView::staticMetaObject.className()))
        return nullptr;
    auto* view = qobject_cast<MenuExtraView*>(object);
    return view ? new MenuExtraViewAccessible(view) : nullptr;
}

} // namespace

MenuExtraView::MenuExtraView(MenuExtra* extra, QWidget* parent)
    : QWidget(parent), m_extra(extra)
{
    // Before any view is asked for its interface: Qt keeps the first one.
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleForView);
        return true;
    }();
    Q_UNUSED(accessible);
    if (extra) {
        connect(extra, &MenuExtra::changed, this, &MenuExtraView::followExtra);
        connect(extra, &MenuExtra::menuWillOpen, this, &MenuExtraView::followMenu);
        connect(extra, &MenuExtra::menuDidClose, this, &MenuExtraView::followMenu);
    }
    followExtra();
}

void MenuExtraView::followMenu()
{
    update();
    // Screen readers say "expanded" and "collapsed" as the menu comes and goes.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void MenuExtraView::followExtra()
{
    if (!m_extra)
        return;
    setFixedSize(qCeil(m_extra->length()), MenuExtra::barThickness());
    setToolTip(m_extra->toolTip());
    setAccessibleName(m_extra->accessibleName());
    update();
}

QSize MenuExtraView::sizeHint() const
{
    if (!m_extra)
        return QSize(0, MenuExtra::barThickness());
    return QSize(qCeil(m_extra->length()), MenuExtra::barThickness());
}

QRectF MenuExtraView::frameInWindow() const
{
    return QRectF(QPointF(mapTo(window(), QPoint(0, 0))), QSizeF(size()));
}

void MenuExtraView::drawRect(QPainter& painter, const QRectF& rect)
{
    if (!m_extra)
        return;
    const bool down = m_extra->isMenuDown();
    if (down)
        painter.fillRect(rect, palette().highlight());
    QImage image = m_extra->image();
    if (down && !m_extra->alternateImage().isNull())
        image = m_extra->alternateImage();
    const QString title = m_extra->title();
    if (!image.isNull() && (title.isEmpty() || !m_extra->titleBesideImage())) {
        painter.drawImage(centred(image.deviceIndependentSize(), rect), image);
        return;
    }
    QRectF textRect = rect;
    if (!image.isNull()) {
        // The image at the left, the title in the rest.
        const QSizeF size = image.deviceIndependentSize();
        const QRectF imageRect(rect.left(), rect.top(), size.width(), rect.height());
        painter.drawImage(centred(size, imageRect), image);
        textRect.setLeft(imageRect.right());
    }
    if (title.isEmpty())
        return;
    painter.setPen(down ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, title);
}

void MenuExtraView::mouseDown(const MenuExtraMouseEvent&)
{
    passClickOn();
}

void MenuExtraView::mouseUp(const MenuExtraMouseEvent&)
{
}

void MenuExtraView::passClickOn()
{
    if (m_extra && !m_pressClosedMenu)
        m_extra->popUpMenu();
}

void MenuExtraView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawRect(painter, QRectF(rect()));
}

void MenuExtraView::mousePressEvent(QMouseEvent* event)
{
    press(event, event->position());
}

void MenuExtraView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Some platforms send the double click after the second press, with the
    // press's time; others instead of it. Only the latter is a new press.
    if (m_havePress && event->timestamp() == m_lastPressTime && event->button() == m_lastPressButton) {
        event->accept();
        return;
    }
    press(event, event->position(), true);
}

void MenuExtraView::mouseReleaseEvent(QMouseEvent* event)
{
    release(event, event->position());
}

bool MenuExtraView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* menu = qobject_cast<QMenu*>(watched);
    const bool awaited = menu && menu == m_releaseFrom && type == QEvent::MouseButtonRelease;
    if (!m_extra || !menu || (!m_extra->isMenuDown() && !awaited))
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF local = QPointF(mapFromGlobal(mouse->globalPosition().toPoint()));
    if (awaited) {
        // The release that ends a press taken from the menu, wherever it is.
        menu->removeEventFilter(this);
        m_releaseFrom = nullptr;
        release(mouse, local);
        return true;
    }
    if (!rect().contains(local.toPoint()) || !isVisible())
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::MouseButtonRelease) {
        release(mouse, local);
    } else if (type == QEvent::MouseButtonDblClick && m_havePress && mouse->timestamp() == m_lastPressTime) {
        // The repeat of a press already handled.
    } else {
        QPointer<MenuExtraView> self(this);
        press(mouse, local, type == QEvent::MouseButtonDblClick);
        // The press closed the menu, which stops the extra's watch on it; its
        // release may still come to the menu's window.
        if (self && m_extra && !m_extra->isMenuDown()) {
            m_releaseFrom = menu;
            menu->installEventFilter(this);
        }
    }
    return true;
}

MenuExtraMouseEvent MenuExtraView::describe(QMouseEvent* event, const QPointF& localPosition) const
{
    MenuExtraMouseEvent described;
    described.modifiers = event->modifiers();
    described.buttonNumber = buttonNumberOf(event->button());
    described.clickCount = m_clickCount;
    described.location = localPosition;
    described.windowLocation = QPointF(mapTo(window(), QPoint(0, 0))) + localPosition;
    return described;
}

void MenuExtraView::press(QMouseEvent* event, const QPointF& localPosition, bool doubleClick)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF global = event->globalPosition();
    const bool continues = m_havePress && event->button() == m_lastPressButton &&
                           event->timestamp() - m_lastPressTime <= ulong(hints->mouseDoubleClickInterval()) &&
                           (global - m_lastPressGlobal).manhattanLength() <= hints->mouseDoubleClickDistance();
    m_clickCount = continues ? m_clickCount + 1 : 1;
    // The platform has judged it a double click already.
    if (doubleClick)
        m_clickCount = std::max(m_clickCount, 2);
    m_havePress = true;
    m_lastPressTime = event->timestamp();
    m_lastPressButton = event->button();
    m_lastPressGlobal = global;
    event->accept();

    // A press while the menu is down closes it; passClickOn() must not open
    // it again within the same press.
    QPointer<MenuExtraView> self(this);
    m_pressClosedMenu = m_extra && m_extra->isMenuDown();
    if (m_pressClosedMenu)
        m_extra->closeMenu();
    mouseDown(describe(event, localPosition));
    if (self)
        m_pressClosedMenu = false;
}

void MenuExtraView::release(QMouseEvent* event, const QPointF& localPosition)
{
    // Whichever window delivers it, a press has one release.
    if (m_releaseFrom) {
        m_releaseFrom->removeEventFilter(this);
        m_releaseFrom = nullptr;
    }
    event->accept();
    mouseUp(describe(event, localPosition));
}

} // namespace tovana

#include "moc_MenuExtraView.cpp"
