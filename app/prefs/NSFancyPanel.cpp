/*
 * Lets a delegate see a window's key presses and left or right button presses before the widgets
 * inside it do. From show to hide it filters the whole application's events and picks out those
 * aimed at this window's widgets. The delegate's true ends an event there; false lets it travel
 * on.
 */
#include "NSFancyPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

NSFancyPanel::NSFancyPanel(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

NSFancyPanel::~NSFancyPanel()
{
    // When the base destructor hides a visible panel, this class's hideEvent no longer runs, so
    // the filter is removed here.
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void NSFancyPanel::showEvent(QShowEvent* event)
{
    // Events reach the panel's controls directly; only the application sees
    // them all first, so it is asked while the panel is up.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    QWidget::showEvent(event);
}

void NSFancyPanel::hideEvent(QHideEvent* event)
{
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    QWidget::hideEvent(event);
}

bool NSFancyPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_delegate || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return m_delegate->handlesKeyDown(static_cast<QKeyEvent*>(event), this);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return false;
        return m_delegate->handlesMouseDown(mouse, this);
    }
    default:
        return false;
    }
}

void NSFancyPanel::changeEvent(QEvent* event)
{
    // ActivationChange also arrives on gaining activation, hence the isActiveWindow test.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        emit resignedMain();
    QWidget::changeEvent(event);
}
