#include "AlarmSoundRepeater.h"

#include "WarningsLog.h"

#include "sound/Sound.h"
#include "time/Timer.h"

using namespace Qt::StringLiterals;

AlarmSoundRepeater::AlarmSoundRepeater(tovana::SoundService& service, tovana::Clock& clock, QObject* parent)
    : QObject(parent), m_service(service), m_clock(clock)
{
}

AlarmSoundRepeater::~AlarmSoundRepeater()
{
    stop();
}

void AlarmSoundRepeater::playSound(const QString& path, int repeats)
{
    cancelRepeat();
    stopPlaying();
    m_soundPath = path;
    m_cntSound = qMax(repeats, 0);
    if (m_soundPath.isEmpty()) {
        m_cntSound = 0;
        warnings::logLine(u"no sound file set"_s);
        return;
    }
    playnext();
}

void AlarmSoundRepeater::dropRepeats()
{
    cancelRepeat();
    m_cntSound = 0;
}

void AlarmSoundRepeater::stop()
{
    cancelRepeat();
    m_cntSound = 0;
    stopPlaying();
}

bool AlarmSoundRepeater::isPlaying() const
{
    return m_myTestSound && m_myTestSound->isPlaying();
}

void AlarmSoundRepeater::playnext()
{
    // Never called from the finished() of the sound it replaces, so the old
    // sound may go here.
    m_myTestSound = tovana::Sound::fromFile(m_soundPath, m_service);
    if (m_myTestSound) {
        connect(m_myTestSound.get(), &tovana::Sound::finished, this, &AlarmSoundRepeater::soundDidFinishPlaying);
        if (m_myTestSound->play())
            return;
    }
    warnings::logLine(u"failed to play: %1"_s.arg(m_soundPath));
    m_cntSound = 0;
}

void AlarmSoundRepeater::soundDidFinishPlaying(tovana::Sound* sound, bool finished)
{
    if (sound != m_myTestSound.get())
        return;
    if (!finished) {
        // The player gave up on the file: repeating it would only fail again.
        warnings::logLine(u"failed to play: %1"_s.arg(m_soundPath));
        m_cntSound = 0;
        return;
    }
    if (m_cntSound <= 0)
        return;
    --m_cntSound;
    cancelRepeat();
    m_warnTimer = new tovana::Timer(m_clock, repeatDelay, tovana::Timer::Repeat::Once, this);
    connect(m_warnTimer, &tovana::Timer::fired, this, [this] {
        cancelRepeat();
        playnext();
    });
}

void AlarmSoundRepeater::cancelRepeat()
{
    if (!m_warnTimer)
        return;
    m_warnTimer->invalidate();
    m_warnTimer->deleteLater();
    m_warnTimer = nullptr;
}

void AlarmSoundRepeater::stopPlaying()
{
    if (!m_myTestSound)
        return;
    // Disconnected first: stop() reports the end it causes, and that end is
    // not the alarm's sound finishing.
    m_myTestSound->disconnect(this);
    m_myTestSound->stop();
    m_myTestSound.reset();
}
