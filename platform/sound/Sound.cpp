#include "sound/Sound.h"

#include "sound/SoundLog.h"
#include "sound/SoundPlayback.h"
#include "sound/SoundService.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSound, "tovana.sound")

namespace tovana {

std::unique_ptr<Sound> Sound::fromFile(const QString& path, SoundService& service, QObject* parent)
{
    if (const Status usable = service.checkFile(path); !usable) {
        logLine(lcSound(), u"no sound from \"%1\": %2"_s.arg(path, usable.error()));
        return nullptr;
    }
    // The file it names now, wherever the working folder goes later.
    return std::unique_ptr<Sound>(new Sound(QFileInfo(path).absoluteFilePath(), service, parent));
}

Sound::Sound(const QString& path, SoundService& service, QObject* parent)
    : QObject(parent), m_path(path), m_service(service)
{
}

Sound::~Sound()
{
    // No finished() from a sound that is going away: its listeners may be
    // half destroyed already.
    if (m_playback)
        m_playback->stop();
}

bool Sound::play()
{
    if (m_playback)
        return false;
    m_playback = m_service.start(m_path);
    if (!m_playback)
        return false;
    connect(m_playback.get(), &SoundPlayback::ended, this, &Sound::end);
    return true;
}

void Sound::stop()
{
    if (!m_playback)
        return;
    m_playback->stop();
    m_playback.reset();
    emit finished(this, false);
}

void Sound::end(bool success)
{
    // Called from the playback's own signal: it is deleted once that returns.
    if (SoundPlayback* playback = m_playback.release()) {
        playback->disconnect(this);
        playback->deleteLater();
    }
    emit finished(this, success);
}

} // namespace tovana

#include "moc_Sound.cpp"
