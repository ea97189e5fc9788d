#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace tovana {
class Clock;
} // namespace tovana

// The sheet in which the user types a calendar format of their own and sees
// at once what the current date and time look like in it (calendarSample():
// the clock's system zone, the user's locale). It only edits the text: the
// pane that shows it decides what to do with it when the sheet ends. Any
// text is taken as it is; one without conversion codes is its own sample.
//
// A pane makes one (on first use) and shows it on its own window with
// setSetting() and beginSheet(). Main thread only; the clock must outlive it.
class CustomDatePanel : public QObject {
    Q_OBJECT

public:
    using DidEnd = std::function<void(int returnCode)>;

    explicit CustomDatePanel(const tovana::Clock& clock, QObject* parent = nullptr);
    ~CustomDatePanel() override;

    // Puts format into the text field and shows its sample at once.
    void setSetting(const QString& format);
    // The text of the field.
    QString getSetting() const;

    // The sheet's window, made on first use.
    QWidget* window();
    QLineEdit* textField();
    QLabel* sampleField();

    // Shows the sheet on parentWindow, which takes no other input meanwhile,
    // with the text as setSetting() left it. didEnd runs once when the sheet
    // ends, after it is gone, with 1 for OK and 0 for Cancel (also for Escape
    // and closing it), unless context is gone by then.
    void beginSheet(QWidget* parentWindow, QObject* context, DidEnd didEnd);

    // The sample again, from the text field.
    void textDidChange();
    // The sheet's buttons: each hides it and then ends it.
    void ok();
    void cancel();

private:
    QDialog& dialog();
    void end(int returnCode);

    const tovana::Clock& m_clock;
    QPointer<QDialog> m_window;
    QPointer<QLineEdit> mTextField;
    QPointer<QLabel> mTextDateSample;
    QPointer<QObject> m_context;
    bool m_hadContext = false;
    DidEnd m_didEnd;
};
