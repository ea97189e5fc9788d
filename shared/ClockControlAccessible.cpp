/*
 * Presents a ClockControl to assistive technology as one line of text plus two step actions. Reads
 * and edits funnel through value() and setValue(), so the text offsets, setText() and the editable
 * text calls all work on the control's current time string, and nothing is cached here. Whether
 * the clock can be changed is asked of its cell on each call, and that answer decides the state
 * flags, the action list and whether the editable interface is offered. Requests that are not
 * special to a clock go on to QAccessibleWidget.
 */
#include "ClockControlAccessible.h"

#include "ClockControl.h"

#include "input/KeyboardState.h"

using namespace Qt::StringLiterals;

ClockControlAccessible::ClockControlAccessible(ClockControl* control)
    : QAccessibleWidget(control, QAccessible::Clock)
{
}

ClockControl* ClockControlAccessible::control() const
{
    // The cast gives null when there is no widget of this class behind the object any more, so
    // callers test the result before using it.
    return qobject_cast<ClockControl*>(widget());
}

QString ClockControlAccessible::value() const
{
    const ClockControl* clock = control();
    return clock ? clock->stringValue() : QString();
}

bool ClockControlAccessible::editable() const
{
    const ClockControl* clock = control();
    return clock && clock->cell().changeTime();
}

void ClockControlAccessible::setValue(const QString& text)
{
    // A true editable() also proves that control() is not null, which is why the next line uses it
    // without a test of its own.
    if (editable())
        control()->setStringValue(text);
}

QString ClockControlAccessible::appleSynthesis() const
{
    return u"At the tone, the time will be %1, [[inpt phon]] b1IY IY IY IY IY IY IY"_s.arg(value());
}

void* ClockControlAccessible::interface_cast(QAccessible::InterfaceType type)
{
    switch (type) {
    case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
        // Asked afresh for each request: the same object can refuse this interface now and grant
        // it once its cell allows the time to change.
        return editable() ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
    default: return QAccessibleWidget::interface_cast(type);
    }
}

QAccessible::State ClockControlAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = !editable();
    state.editable = editable();
    return state;
}

QString ClockControlAccessible::text(QAccessible::Text which) const
{
    switch (which) {
    case QAccessible::Value: return value();
    case QAccessible::Name: {
        const QString name = QAccessibleWidget::text(which);
        return name.isEmpty() ? roleDescription() : name;
    }
    default: return QAccessibleWidget::text(which);
    }
}

void ClockControlAccessible::setText(QAccessible::Text which, const QString& text)
{
    if (which == QAccessible::Value)
        setValue(text);
    else
        QAccessibleWidget::setText(which, text);
}

QStringList ClockControlAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (editable())
        names << increaseAction() << decreaseAction();
    return names;
}

QString ClockControlAccessible::localizedActionDescription(const QString& action) const
{
    if (action == increaseAction())
        return u"Increment"_s;
    if (action == decreaseAction())
        return u"Decrement"_s;
    return QAccessibleWidget::localizedActionDescription(action);
}

void ClockControlAccessible::doAction(const QString& action)
{
    ClockControl* clock = control();
    if (!clock)
        return;
    // As the arrow keys do, Shift included; the cell refuses when it is not
    // editable.
    const bool shift = clock->keyboard().modifiers().testFlag(Qt::ShiftModifier);
    if (action == increaseAction())
        clock->moveRight(shift);
    else if (action == decreaseAction())
        clock->moveLeft(shift);
    else
        QAccessibleWidget::doAction(action);
}

QStringList ClockControlAccessible::keyBindingsForAction(const QString& action) const
{
    // Must stay in step with doAction(), where increase moves right and decrease moves left. The
    // keys are reported for a read-only clock too.
    if (action == increaseAction())
        return {u"Right"_s};
    if (action == decreaseAction())
        return {u"Left"_s};
    return QAccessibleWidget::keyBindingsForAction(action);
}

void ClockControlAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ClockControlAccessible::text(int startOffset, int endOffset) const
{
    const QString all = value();
    // A negative end, or one past the text, means the end of the text: for "19:45:00", (0, -1)
    // gives all eight characters and (3, 5) gives "45". The end is settled before the start
    // because it is the upper bound of the start's clamp.
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

int ClockControlAccessible::characterCount() const
{
    return int(value().size());
}

QString ClockControlAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    // No formatting is reported: the run is empty and begins and ends at the offset asked about.
    return {};
}

void ClockControlAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void ClockControlAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

// Deleting and inserting are special cases of this: an empty text, or an empty range. The edit is
// made on a copy of the value and the whole result is handed to the control, so "19:45:00" with 0
// to 2 replaced by "07" sets "07:45:00". Each call is a complete change of time; edits are not
// collected. Unlike in text(), a negative end counts as 0 here.
void ClockControlAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    QString edited = value();
    endOffset = std::clamp(endOffset, 0, int(edited.size()));
    startOffset = std::clamp(startOffset, 0, endOffset);
    edited.replace(startOffset, endOffset - startOffset, text);
    setValue(edited);
}
