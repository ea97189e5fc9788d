#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

namespace tovana {
class Clock;
class Sound;
class SoundService;
class Timer;
} // namespace tovana

// The alarm window's sound: the latest alarm's file, played once and then
// its number of repeats more times, each play starting repeatDelay after the
// previous one ended (on the injected clock).
//
// The sound and its count belong to the latest alarm only. A new sound stops
// the one playing and cancels its pending repeat, so two alarms never sound
// at once and no stray repeat of an older alarm fires later. A play that
// fails (the file is missing or unreadable, the player cannot play it) ends
// the repeats: it is logged as "failed to play: <path>" and not counted as
// played.
//
// The service and the clock must outlive the repeater. Main thread only.
class AlarmSoundRepeater : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds repeatDelay{250};

    AlarmSoundRepeater(tovana::SoundService& service, tovana::Clock& clock, QObject* parent = nullptr);
    ~AlarmSoundRepeater() override;

    // Plays path now and then `repeats` more times (none for 0 or less). An
    // empty path plays nothing and logs "no sound file set".
    void playSound(const QString& path, int repeats);

    // A new alarm without a sound: the play under way ends on its own, but
    // none of its repeats follow.
    void dropRepeats();

    // Stops the sound at once, repeats included.
    void stop();

    bool isPlaying() const;
    // Plays still to come after the one under way (or the one the pending
    // repeat starts).
    int repeatsLeft() const { return m_cntSound; }

private:
    void playnext();
    void soundDidFinishPlaying(tovana::Sound* sound, bool finished);
    void cancelRepeat();
    void stopPlaying();

    tovana::SoundService& m_service;
    tovana::Clock& m_clock;
    QString m_soundPath;
    int m_cntSound = 0;
    std::unique_ptr<tovana::Sound> m_myTestSound;
    QPointer<tovana::Timer> m_warnTimer;
};
