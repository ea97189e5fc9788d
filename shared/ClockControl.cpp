/*
 * Connects one ClockCell to the widget system. Mouse and key events become calls on the cell; its
 * displayNeeded() schedules a repaint, and its timeSet() leads to announceTime() and then
 * timeChanged(). m_dragging ties the mouse handlers together: a press on the dial sets it, moves
 * need it and the release of the left button clears it. The time itself lives in the cell; only
 * the text last given to screen readers is kept here.
 */
#include "ClockControl.h"

#include "ClockControlAccessible.h"
#include "ClockFaceGeometry.h"
#include "ClockFaceResources.h"

#include "input/KeyboardState.h"
#include "text/FormatText.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;
namespace geometry = ClockFaceGeometry;

namespace {

QAccessibleInterface* accessibleForClock(const QString& className, QObject* object)
{
    // Qt asks with the names of an object's class and its base classes in turn. A null answer lets
    // it go on to other factories, so other widgets keep their usual interfaces.
    if (className != QLatin1StringView(ClockControl::staticMetaObject.className()))
        return nullptr;
    auto* control = qobject_cast<ClockControl*>(object);
    return control ? new ClockControlAccessible(control) : nullptr;
}

} // namespace

ClockControl::ClockControl(const tovana::Clock& clock, const tovana::KeyboardState& keyboard,
                           ClockFaceResources& resources, QWidget* parent)
    : QWidget(parent), m_keyboard(keyboard), m_resources(resources),
      m_cell(new ClockCell(clock, resources, this))
{
    // Before any clock is asked for its interface: Qt keeps the first one.
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleForClock);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The starting text for announceTime(), so the first change is reported with a correct old
    // value.
    m_spokenValue = m_cell->stringValue();
    connect(m_cell, &ClockCell::displayNeeded, this, qOverload<>(&QWidget::update));
    // Screen readers are told first, so a slot of timeChanged() that sets another time has its own
    // change announced after this one, in order.
    connect(m_cell, &ClockCell::timeSet, this, [this] {
        announceTime();
        emit timeChanged();
    });
}

ClockControl::~ClockControl() = default;

QRectF ClockControl::faceFrame() const
{
    return QRectF(0.0, 0.0, width(), height());
}

QPointF ClockControl::facePoint(const QPointF& widgetPoint) const
{
    // Flipping y within the height is its own inverse, so toView() also leads from the widget to
    // the face.
    return geometry::toView(widgetPoint, height());
}

void ClockControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cell->drawWithFrame(painter, faceFrame(), height(), hasFocus());
}

void ClockControl::mousePressEvent(QMouseEvent* event)
{
    // An ignored press goes on to the parent widget, which is how a clock that is not editable
    // lets its window be dragged.
    if (event->button() != Qt::LeftButton || !m_cell->changeTime()) {
        event->ignore();
        return;
    }
    if (geometry::pressStartsDrag(faceFrame(), facePoint(event->position()))) {
        m_dragging = true;
        // The hand jumps to the pointer at the press, so a click without any movement also sets
        // the time.
        dragTo(event->position());
    } else {
        m_cell->toggleAmPm();
    }
    event->accept();
}

void ClockControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !event->buttons().testFlag(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    dragTo(event->position());
    event->accept();
}

void ClockControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    // Releasing another button during a drag is accepted but leaves the drag running.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->accept();
}

void ClockControl::dragTo(const QPointF& widgetPoint)
{
    // At the dial's centre the pointer shows no direction: the time stays.
    if (const std::optional<double> angle = geometry::dragAngle(geometry::faceIn(faceFrame()), facePoint(widgetPoint)))
        m_cell->setHourHandByAngleFromNorth(*angle);
}

void ClockControl::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    bool used = false;
    switch (event->key()) {
    case Qt::Key_Left: used = m_cell->moveLeft(shift); break;
    case Qt::Key_Right: used = m_cell->moveRight(shift); break;
    case Qt::Key_Space: used = m_cell->performClick(); break;
    default: break;
    }
    // Keys that changed nothing, such as the arrows on a clock that is not editable, go to the
    // base class and so can reach the parent.
    if (used)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

std::unique_ptr<QMenu> ClockControl::menuForEvent()
{
    auto menu = std::make_unique<QMenu>();
    menu->addAction(m_cell->stringValue())->setEnabled(false);
    menu->addSeparator();
    const QString zone = tovana::fillFormat(m_resources.localizedString(u"%@ - %@"_s),
                                            {u"Time Zone"_s, m_cell->time().zoneAbbreviation()});
    menu->addAction(zone)->setEnabled(false);
    return menu;
}

void ClockControl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForEvent().release();
    // Passing the window flags keeps the menu a popup; setParent() with a parent alone would make
    // it an embedded child. popup() returns at once, so the menu must outlive this call, and
    // WA_DeleteOnClose frees it when it closes.
    menu->setParent(this, menu->windowFlags());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void ClockControl::changeEvent(QEvent* event)
{
    // The focus ring shows only while the window is the active one.
    if (event->type() == QEvent::ActivationChange && hasFocus())
        update();
    QWidget::changeEvent(event);
}

void ClockControl::announceTime()
{
    const QString spoken = m_cell->stringValue();
    // A change of date alone leaves the text as it was and is not announced.
    if (spoken == m_spokenValue)
        return;
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, m_spokenValue, spoken);
        QAccessible::updateAccessibility(&event);
    }
    m_spokenValue = spoken;
}
