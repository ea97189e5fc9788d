#pragma once

#include <QString>
#include <QWidget>

// A field that captures one key for the calculator's hot key: it shows the
// key's name (Return "RET", Escape "ESC", "F1" to "F12") or what the key
// types, upper-cased, and keeps the key's stored key code. Tab and Shift-Tab
// move on to the other controls as anywhere else. White, its text centred,
// with the focus colour around it while it has the keyboard.
class HotKeyEntryView : public QWidget {
    Q_OBJECT

public:
    explicit HotKeyEntryView(QWidget* parent = nullptr);

    quint32 keyCode() const { return m_keyCode; }
    void setKeyCode(quint32 keyCode);
    QString stringRepresentation() const { return m_stringRepresentation; }
    // Kept upper-cased.
    void setStringRepresentation(const QString& text);
    // Whether the key is one of F1 to F12.
    bool isFunctionKey() const;

    QSize sizeHint() const override;

signals:
    // A key was pressed into the field.
    void hotKeyChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    quint32 m_keyCode = 0;
    QString m_stringRepresentation;
    QFont m_font;
};
