#pragma once


#include <QObject>
#include <QString>

#include <memory>

namespace tovana {

class SoundPlayback;
class SoundService;

// A sound file to play, kept by reference: the file is read each time it is
// played, so a file changed on disk plays as it is then.
//
// play() starts a playing and returns true; every playing that play() started
// ends with exactly one finished(), sent on the main thread from the event
// loop (never from inside play()): success true when the file played to its
// end, false when it could not be played. stop() ends a playing at once and
// sends finished(this, false) before it returns. A sound that is already
// playing is left alone by play(), which returns false then and sends nothing.
//
// The service must outlive the sound. Main thread only.
class Sound : public QObject {
    Q_OBJECT

public:
    // The sound of the file at path, or null (with a log line) when the file
    // is missing, unreadable or does not look like a sound file the service
    // can play.
    static std::unique_ptr<Sound> fromFile(const QString& path, SoundService& service, QObject* parent = nullptr);

    ~Sound() override;

    QString path() const { return m_path; }

    bool play();
    // Does nothing when the sound is not playing.
    void stop();
    bool isPlaying() const { return m_playback != nullptr; }

signals:
    void finished(tovana::Sound* sound, bool success);

private:
    Sound(const QString& path, SoundService& service, QObject* parent);
    void end(bool success);

    QString m_path;
    SoundService& m_service;
    std::unique_ptr<SoundPlayback> m_playback;
};

} // namespace tovana
