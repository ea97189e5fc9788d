#pragma once

#include <QObject>

namespace tovana {

// One playing of one sound file, made by SoundService::start(). It sends
// ended() exactly once, from the event loop (never from inside start()), when
// the file has played (success) or could not be played (the player program
// is missing, the file vanished or could not be decoded). After stop() it
// sends nothing more. Owned by whoever called start().
class SoundPlayback : public QObject {
    Q_OBJECT

public:
    ~SoundPlayback() override = default;

    // Ends the playing now; ended() is not sent for it.
    virtual void stop() = 0;

signals:
    void ended(bool success);

protected:
    explicit SoundPlayback(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tovana
