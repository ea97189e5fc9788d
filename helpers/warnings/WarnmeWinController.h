#pragma once

#include "ApplicationLauncher.h"
#include "TovanaWarningsServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class WarnmeEngine;
class WarnmeWindow;
class kelApplHelp;

namespace tovana {
struct Notification;
class Timer;
} // namespace tovana

// The alarm window application's controller. It hears the due alarms the
// clock extra hands over ("Tovana-WarnmeFired"), has the engine present each,
// makes the window the first time an alarm asks for it, and answers the
// window's commands: snooze (a new alarm the clock adds to its pending ones),
// "Customize..." (the main application's alarm preferences), help (the clock
// extra's help pages) and clear. Closing the window ends the application.
//
// "Customize..." has the launcher make sure the main application runs (a
// running one is brought to the front, a missing one started from the
// bundle around this one and waited for, see ApplicationLauncher); half a
// second after that wait ends, however it ends, and at once when there is
// nothing to start, "TovanaOpen-TimerPrefsNotification" goes out with the
// object "custom". Nothing blocks meanwhile: the window, its sound and its
// repeats go on. A second "Customize..." while one is under way joins it.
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

    // How long after the main application is there the preferences are
    // asked for: it sets up what hears them as it finishes starting.
    static constexpr std::chrono::milliseconds customizeDelay{500};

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
    // From "Customize..." until the alarm preferences have been asked for.
    bool isCustomizing() const { return m_customizing; }
    // The window, once an alarm has asked for it.
    WarnmeWindow* window() const;

signals:
    // The window was closed: the application ends.
    void terminateRequested();

private:
    WarnmeWindow& windowMadeOnFirstUse();
    ApplicationLauncher::Target mainApplication() const;
    void askForTheAlarmPreferences();

    TovanaWarningsServices m_services;
    std::optional<QString> m_mainBundlePath;
    WarnmeEngine* m_engine;                   // child
    ApplicationLauncher* m_launcher;          // child
    bool m_customizing = false;
    QPointer<tovana::Timer> m_customizeDelay; // child
    std::unique_ptr<kelApplHelp> m_help;
    QPointer<WarnmeWindow> m_window;
};
