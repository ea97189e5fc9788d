#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <memory>

class QByteArray;

namespace tovana {

class SoundPlayback;

// Where sounds are played: the desktop's audio through a player program
// (system()), or a recording fake in tests (RecordingSoundService). A small
// interface so that code which makes noise can be tested on a machine
// without a sound card. Main thread only.
//
// The real service starts `gst-play-1.0 --no-interactive -q <file>` with an
// argument list (never a shell) for each playing. GStreamer plays AIFF, WAV,
// MP3, Ogg and FLAC through whatever the desktop has (PulseAudio, PipeWire's
// Pulse server, ALSA). A missing player program is logged once and each
// playing then ends with failure.
class SoundService {
public:
    virtual ~SoundService() = default;

    // Whether path is worth handing to start(): an existing, readable file
    // whose first bytes look like a sound file the service can play. Fails
    // with the reason otherwise. Nothing is decoded and no sound card is
    // needed.
    virtual Status checkFile(const QString& path) const = 0;

    // Starts playing path; the playing reports its end through
    // SoundPlayback::ended(). Never null: failures come as ended(false).
    virtual std::unique_ptr<SoundPlayback> start(const QString& path) = 0;

    // A short alert sound: bell.oga (or dialog-warning.oga) of the
    // freedesktop sound theme, because the X bell is silent on many desktops;
    // the window system's bell when neither file exists.
    virtual void systemBeep() = 0;

    // The process's real service, made on first use. For main() and the
    // plug-in factories, which hand it on; nothing else asks for it.
    static SoundService& system();

    // A real service playing through `program <arguments...> <file>`, for
    // tests that run the player against a null audio sink, or a program that
    // does not exist.
    static std::unique_ptr<SoundService> createPlayerService(const QString& program, const QStringList& arguments);

    // The file systemBeep() plays: bell.oga of the sound theme's folder
    // (Paths "/System/Library/Sounds"), else its dialog-warning.oga, else
    // nothing (an empty text) when neither is readable.
    static QString beepFile();

    // The header check checkFile() of the real service makes: RIFF/WAVE,
    // FORM/AIFF or AIFC, OggS, fLaC, an ID3 tag or an MPEG audio frame.
    static bool looksLikeSoundFile(const QByteArray& firstBytes);
    // Existence, readability and looksLikeSoundFile() for the file at path.
    static Status checkSoundFile(const QString& path);

protected:
    SoundService() = default;
    SoundService(const SoundService&) = default;
    SoundService& operator=(const SoundService&) = default;
};

} // namespace tovana
