#pragma once

#include "ChimeSettings.h"
#include "SoundPopUps.h"
#include "Tovana2Services.h"

#include <QObject>
#include <QHash>

#include <memory>

class PrefsTimersWindow;
class QComboBox;

namespace tovana {
class SettingsDomain;
} // namespace tovana

// The chimes tab of the "Alarms & Chimes" preferences: a sound for the full
// hour and for a quarter past, half past and a quarter to, the strike mode
// of the hour, speaking the hour, and the quiet hours. It shares the alarms
// pane's window and lives as long as that pane.
//
// Every choice is written to the suite domain at once (ChimeStates, the four
// sound paths, QuietStart and QuietEnd), the domain is synchronised, and the
// change is announced with "com.pelorin.tovana.LoadTimerOptions", whose
// object is the ChimeStates text just written; the strike mode, the speak
// box and the quiet hours post it once more without an object. The closing
// of any window of the application saves and announces again.
//
// "No Sound" is stored as the empty path: the clock plays the suite's own
// sound for a key that is absent, so the pane shows each key through the
// clock's own reader (soundPathSetting), for the chimes that are on, and
// never removes one.
//
// Main thread only; the services and the window must outlive it.
class PrefsTChimesDelegate : public QObject {
    Q_OBJECT

public:
    PrefsTChimesDelegate(const Tovana2Services& services, PrefsTimersWindow& window, QObject* parent = nullptr);
    ~PrefsTChimesDelegate() override;

    // Shows the stored settings.
    void LoadChimeOptions();
    // Writes every setting and announces ChimeStates.
    void SaveChimerOptions();
    // A sound pop-up's choice: stores it (after the file panel for "Other…"),
    // previews it, saves and announces.
    void menuSelected(QComboBox* popUp);
    // The quiet hours, the strike mode and the speak box: save and announce.
    void SetChimeOptions(QObject* sender);
    void ShowHelp();

    // The setting a sound pop-up stands for.
    QString keyOf(const QComboBox* popUp) const;

private:
    tovana::SettingsDomain& suite() const;
    QString localized(const QString& key) const;
    QList<QComboBox*> soundPopUps() const;
    void GetSoundFile(QComboBox* popUp);
    void post(const std::optional<QString>& object);
    static void selectTag(QComboBox* popUp, qint64 tag);

    Tovana2Services m_services;
    PrefsTimersWindow& m_window;
    SoundPopUps::Preview m_preview{m_services.sound};
    // The item each sound pop-up showed before the last choice, for a file
    // pick that is cancelled.
    QHash<const QComboBox*, int> m_shown;
};
