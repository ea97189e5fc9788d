#pragma once

#include "StopWatchEngine.h"
#include "StopWatchServices.h"

#include <QFont>
#include <QObject>
#include <QPointer>

class QComboBox;
class StopWatchWindow;

namespace tovana {
class Sound;
struct Notification;
} // namespace tovana

// The controller of the stopwatch window: ties the engine to the window, the
// settings, the alert sound and the clock extra's count-down announcements.
//
// From the moment it is made it follows "Tovana-Start-StopWatchNotification"
// (StopWatchEngine::StopWatchNotify()); the notice without an object is the
// main application's, which shows or hides the window. It reads the
// settings when it is made and writes them when the window closes (the
// font at every change). Main thread only.
class StopWatchWinController : public QObject {
    Q_OBJECT

public:
    StopWatchWinController(const StopWatchServices& services, StopWatchWindow& window, QObject* parent = nullptr);
    ~StopWatchWinController() override;

    StopWatchEngine& engine() { return m_engine; }

    // Rebuilds the preset start times and opens the settings drawer.
    void OpenDrawer();
    // Closes the drawer when it is open; otherwise rebuilds the presets and
    // opens it.
    void ToggleDrawer();

    // The window's actions.
    void StartClock();
    void StopClock();
    void ResetClock();
    void ChangeTime(int seconds);
    // Opens the font panel on the digits' font.
    void SetFont();
    // The font panel's choice: shown and saved under "swTextFont".
    void changeFont(const QFont& font);
    // Plays the chosen alert sound (an item without a file beeps).
    void SetSound();
    // Fills a pop-up with the preset start times of the warn-me durations
    // list, then "Customize...".
    void BuildCustomTimeMenu(QComboBox& popUp);
    // Writes "swSettings", "swSoundPath" and "swTextColor" (not synchronised).
    void windowWillClose();
    // Stops hearing the clock extra and stops the tick.
    void applicationWillTerminate();

signals:
    // "Customize..." among the presets: the warn-me durations are to be
    // edited (the application opens its alarms pane and the editor).
    void customTimesRequested();

private:
    void StopWatchNotify(const tovana::Notification& notification);
    void formatTime();
    void applyWindowLevel();
    void selectPresetOfCountDown();
    void presetChosen(int index);
    void loadSettings();
    void soundFinished(tovana::Sound* sound);

    StopWatchServices m_services;
    StopWatchWindow& m_window;
    StopWatchEngine m_engine;
    // The sound playing (a preview or the alert), a child until it ends.
    QPointer<tovana::Sound> myTestSound;
    QFont swFont;
};
