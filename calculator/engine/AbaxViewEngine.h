#pragma once

#include "AbaxEngineServices.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Abaxulator;

// What the calculator view does, without the drawing: it owns the model,
// takes key presses (the hide key and the lock key are its own, everything
// else goes to the model), keeps the time of the last key for the idle hide,
// and exchanges text with the pasteboard. The view widget forwards to it,
// draws displayText() and memoryFilled(), and asks locked(), escaped() and
// secondsSinceLastActivity() at each tick of its window. Main thread.
class AbaxViewEngine : public QObject {
    Q_OBJECT

public:
    explicit AbaxViewEngine(const AbaxEngineServices& services, QObject* parent = nullptr);
    ~AbaxViewEngine() override;

    Abaxulator& abax() { return *m_abax; }
    const Abaxulator& abax() const { return *m_abax; }

    // The model's text, as the view shows it.
    QString displayText() const;
    // Whether the memory mark "M" shows.
    bool memoryFilled() const;

    // A key press: the first character of the key's characters, lower-cased,
    // goes to addCharacter(). A key without characters does nothing.
    void keyDown(const QString& characters);
    // The hide key escapes and unlocks (ageActivity()) and does nothing else;
    // the lock key toggles the lock; any other character goes to the model.
    // The lock key and the model's characters count as activity and change
    // the display.
    void addCharacter(char16_t character);

    // Clears the expression.
    void clear();
    // When the window shows: not escaped, not locked, activity now, and the
    // expression cleared when "Clear On Hide" is "Yes".
    void initiateTyping();
    void senseActivity();
    // Escaped and unlocked: the window hides at its next tick.
    void ageActivity();
    void swapLock() { m_lock = !m_lock; }
    bool locked() const { return m_lock; }
    bool escaped() const { return m_escape; }
    double secondsSinceLastActivity() const;

    // The text a copy puts on the pasteboard (the display); with "Hide On
    // Copy" the view is escaped too.
    QString copy();
    // copy(), then the expression is cleared.
    QString cut();
    // A paste, or text another program hands over: false (and nothing
    // typed) when there is no text or checkPastedText() refuses it, which is
    // logged; otherwise it is typed in as an expression, never as keys (not
    // lower-cased, the hide and lock keys not looked for), and counts as
    // activity. A failed paste is the view's to beep for.
    bool readStringFromPasteboard(const QString& text);
    // What a copy writes.
    QString stringForPasteboard() const;

    // Asks the controller to show the calculator (showRequested()), at once.
    void showAbax();

    // Reads "Hide Key" and "Lock Key" again.
    void preferencesChanged();

signals:
    // The display text or the memory mark may have changed: redraw.
    void displayChanged();
    // showAbax(): the controller shows the calculator window before this
    // returns (its activateAbax), with a direct connection.
    void showRequested();

private:
    const tovana::Clock& m_clock;
    tovana::SettingsDomain& m_settings;
    Abaxulator* m_abax;
    QDateTime m_lastActivity;
    bool m_lock = false;
    bool m_escape = false;
    char16_t m_hideKey = 0;
    char16_t m_lockKey = 0;
};
