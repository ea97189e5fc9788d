#pragma once

#include "ClockCell.h"

#include <QWidget>

#include <memory>

class ClockFaceResources;
class QMenu;

namespace tovana {
class Clock;
class KeyboardState;
} // namespace tovana

// The clock face control: a widget that shows one ClockCell in its bounds
// and, while the cell is editable (setChangeTime(true)), lets the user set
// a time of day on it:
//  - a press inside the dial (closer than 0.9 of the radius to its centre)
//    drags the hour hand around it; a press anywhere else switches AM/PM;
//  - Left and Right move the time a minute (fifteen with Shift), Space
//    switches AM/PM.
// Every change goes through the cell's setTime(), so timeChanged() comes at
// every step of a drag. A right click shows the time and its zone. A clock
// that is not editable leaves presses to its parent (the floating clocks'
// window is dragged by them).
//
// Screen readers see it as a clock (QAccessible::Clock) whose value is its
// time as "%H:%M:%S": the text of its text interface, which can be set
// ("7:45 PM" or "19:45:00") through its editable text interface, and its
// increase and decrease actions move it as Right and Left do. A clock that
// is not editable is read-only and offers neither.
//
// The other operations are the cell's, passed on unchanged. clock, keyboard
// and resources must outlive the control. Main thread only.
class ClockControl : public QWidget {
    Q_OBJECT

public:
    ClockControl(const tovana::Clock& clock, const tovana::KeyboardState& keyboard, ClockFaceResources& resources,
                 QWidget* parent);
    ~ClockControl() override;

    ClockCell& cell() { return *m_cell; }
    const ClockCell& cell() const { return *m_cell; }
    const tovana::KeyboardState& keyboard() const { return m_keyboard; }

    // The context menu: the time as "%H:%M:%S", a separator, and "Time Zone"
    // with the zone's abbreviation through the bundle's "%@ - %@"; neither
    // item does anything, so both show disabled. The caller owns it.
    std::unique_ptr<QMenu> menuForEvent();

    // Forwards to the cell.
    bool moveRight(bool shiftHeld) { return m_cell->moveRight(shiftHeld); }
    bool moveLeft(bool shiftHeld) { return m_cell->moveLeft(shiftHeld); }
    bool performClick() { return m_cell->performClick(); }
    void setTimeToNow() { m_cell->setTimeToNow(); }
    void SetClockType(int type) { m_cell->SetClockType(type); }
    void SetShowAMPM(int show) { m_cell->SetShowAMPM(show); }
    void SetAnalogSecHand(int show) { m_cell->SetAnalogSecHand(show); }
    void SetFontName(const QString& name) { m_cell->SetFontName(name); }
    void SetBGColor(const QColor& colour) { m_cell->SetBGColor(colour); }
    void SetTextColor(const QColor& colour) { m_cell->SetTextColor(colour); }
    void setTime(const CalendarDate& time) { m_cell->setTime(time); }
    const CalendarDate& time() const { return m_cell->time(); }
    void setTimeZone(const QTimeZone& zone) { m_cell->setTimeZone(zone); }
    void setCalendarFormat(const QString& format) { m_cell->setCalendarFormat(format); }
    float setFontSize(float size) { return m_cell->setFontSize(size); }
    bool setChangeTime(bool editable) { return m_cell->setChangeTime(editable); }
    bool setChangeDigital(bool digital) { return m_cell->setChangeDigital(digital); }
    bool setStringValue(const QString& text) { return m_cell->setStringValue(text); }
    QString stringValue() const { return m_cell->stringValue(); }
    void takeMinuteValueFrom(int minute) { m_cell->takeMinuteValueFrom(minute); }
    void takeHourValueFrom(int hour) { m_cell->takeHourValueFrom(hour); }

    QSize sizeHint() const override { return {64, 64}; }

signals:
    // The time was set (by the user or through setTime()).
    void timeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRectF faceFrame() const;
    QPointF facePoint(const QPointF& widgetPoint) const;
    void dragTo(const QPointF& widgetPoint);
    void announceTime();

    const tovana::KeyboardState& m_keyboard;
    ClockFaceResources& m_resources;
    ClockCell* m_cell; // a child
    QString m_spokenValue;
    bool m_dragging = false;
};
