#pragma once

#include <QAccessibleWidget>
#include <QString>

class ClockControl;

// What screen readers see of a ClockControl: a clock (QAccessible::Clock),
// named "Analog Clock" unless the control has an accessible name, whose
// value is its time as "%H:%M:%S". The value is the text of the text
// interface (AT-SPI's Value interface carries only numbers) and is set
// through the editable text interface, which reads "7:45 PM" as well as
// "19:45:00"; the increase and decrease actions move the time as Right and
// Left do (Shift held: fifteen minutes). A clock that is not editable is
// read-only: it offers neither action and takes no text.
//
// Made by Qt through the factory ClockControl installs.
class ClockControlAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    explicit ClockControlAccessible(ClockControl* control);

    // The role's own description.
    static QString roleDescription() { return QStringLiteral("Analog Clock"); }
    // What a speech synthesiser says for the clock: the time, then (after
    // its switch to phoneme input) a long beep.
    QString appleSynthesis() const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text which) const override;
    void setText(QAccessible::Text which, const QString& text) override;

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString& action) const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

    // Text: the value, with no caret or selection of its own.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editable text: the edited value is read as a time of day.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    ClockControl* control() const;
    QString value() const;
    bool editable() const;
    void setValue(const QString& text);
};
