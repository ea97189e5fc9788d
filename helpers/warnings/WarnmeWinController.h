#pragma once

#include "TovanaWarningsServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class MainApplicationStarter;
class WarnmeEngine;
class WarnmeWindow;
class kelApplHelp;

namespace tovana {
struct Notification;
}

// The alarm window application's controller. It hears the due alarms the
// clock extra hands over ("Tovana-WarnmeFired"), has the engine present each,
// makes the window the first time an alarm asks for it, and answers the
// window's commands: snooze (a new alarm the clock adds to its pending ones),
// "Customize..." (the main application's alarm preferences), help (the clock
// extra's help pages) and clear. Closing the window ends the application.
//
// It observes nothing else: "TovanaQuitAll" is the main application's to
// answer, and an alarm on the screen stays there until the user closes it.
//
// The services must outlive the controller. Main thread only.
class WarnmeWinController : public QObject {
    Q_OBJECT

public:
    explicit WarnmeWinController(const TovanaWarningsServices& services, QObject* parent = nullptr);
    ~WarnmeWinController() override;

    // "Tovana 2 Warnings": the process name the clock extra waits for.
    static QString processName();

    // Registers the observer of the due alarms; before the application
    // announces its launch, since the clock hands an alarm over as soon as
    // it sees the announcement.
    void awakeFromNib();

    // A document handed to the application when it is started: logged and
    // otherwise ignored.
    void applicationOpenFile(const QString& fileName);

    void newWarnme(const tovana::Notification& notification);

    // The window's commands.
    void snooze(int seconds);
    void customize();
    void clearAllMsg();
    void menuSelectedHelp();
    void windowWillClose();

    WarnmeEngine& engine() { return *m_engine; }
    MainApplicationStarter& starter() { return *m_starter; }
    // The window, once an alarm has asked for it.
    WarnmeWindow* window() const;

signals:
    // The window was closed: the application ends.
    void terminateRequested();

private:
    WarnmeWindow& windowMadeOnFirstUse();

    TovanaWarningsServices m_services;
    std::optional<QString> m_mainBundlePath;
    WarnmeEngine* m_engine;            // child
    MainApplicationStarter* m_starter; // child
    std::unique_ptr<kelApplHelp> m_help;
    QPointer<WarnmeWindow> m_window;
};
