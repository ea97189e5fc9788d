#pragma once

#include "WarnmeEngine.h"
#include "WarnmeSnooze.h"

#include <QList>
#include <QWidget>

class QCloseEvent;
class QComboBox;
class QPushButton;
class QTextEdit;

// The alarm window: the text of the alarms (headers and messages, each run
// in its own font and colours, always as plain text), and below it Help,
// Clear, "Customize..." and Snooze with its choice of periods. It only shows
// what the engine tells it and passes the buttons on; closing it is the
// controller's business.
class WarnmeWindow : public QWidget {
    Q_OBJECT

public:
    // texts gives the localised button titles; choices the snooze periods.
    WarnmeWindow(const WarnmeSnooze::Lookup& texts, const QList<WarnmeSnooze::Choice>& choices,
                 QWidget* parent = nullptr);

    void appendRuns(const QList<WarnmeEngine::Run>& runs);
    void setRuns(const QList<WarnmeEngine::Run>& runs);
    void setAlarmTitle(const QString& title);
    // Shows the window, raised above the others.
    void presentToFront();

    // What the text view holds, as text.
    QString messageText() const;
    QTextEdit* messageView() const { return m_message; }
    QComboBox* snoozeChoices() const { return m_oPopUp; }
    QPushButton* snoozeButton() const { return m_snooze; }
    QPushButton* customizeButton() const { return m_customize; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* helpButton() const { return m_help; }

signals:
    void snoozeChosen(int seconds);
    void customizeChosen();
    void clearChosen();
    void helpChosen();
    // The user closed the window.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTextEdit* m_message;
    QComboBox* m_oPopUp;
    QPushButton* m_snooze;
    QPushButton* m_customize;
    QPushButton* m_clear;
    QPushButton* m_help;
};
