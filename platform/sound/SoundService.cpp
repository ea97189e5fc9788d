/*
 * Plays sound files by running an external player program once per playing, and decides beforehand
 * from a file's first bytes whether it is worth trying. A playing owns its process and turns the
 * process's signals into a single ended(), with both early and late outcomes passing through one
 * guarded exit. The service looks up the program, hands each playing to its caller, and keeps only
 * beeps itself until they end. Everything relies on a running event loop, since that delivers both
 * process signals and queued failures.
 */
#include "sound/SoundService.h"

#include "sound/HelperProgram.h"

#include "sound/SoundLog.h"
#include "paths/Paths.h"
#include "sound/SoundPlayback.h"
#include "storage/StoredFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <vector>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// One run of the player program. The player reports a file it could not
// play on its error output ("ERROR ...") and still exits with 0, so both
// count.
class PlayerPlayback final : public SoundPlayback {
public:
    // An empty program means the player is not installed: no process is made, m_process stays
    // null, and the failure is queued so the caller has time to connect to ended().
    PlayerPlayback(const QString& program, const QStringList& arguments, const QString& path)
    {
        if (program.isEmpty()) {
            endLater(false);
            return;
        }
        m_process = new QProcess(this);
        // Only the error output is piped back, because that is where failures are read.
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardInputFile(QProcess::nullDevice());
        connect(m_process, &QProcess::readyReadStandardError, this, [this] {
            const QByteArray text = m_process->readAllStandardError();
            // m_failed keeps a playing to one log line, and the finished handler reads it later to
            // turn exit code 0 into a failure.
            if (!m_failed && (text.startsWith("ERROR") || text.contains("\nERROR"))) {
                m_failed = true;
                logLine(lcSound(),
                        u"the player could not play \"%1\": %2"_s.arg(m_path, QString::fromLocal8Bit(text).trimmed()));
            }
        });
        connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            end(!m_failed && status == QProcess::NormalExit && exitCode == 0);
        });
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Only a failed start is handled here, because QProcess sends no finished() after it.
            // A crash does send finished(), with CrashExit, and ends there.
            if (error == QProcess::FailedToStart) {
                logLine(lcSound(),
                        u"could not start the sound player for \"%1\": %2"_s.arg(m_path, m_process->errorString()));
                endLater(false);
            }
        });
        // Set before start(), which may report a failed start at once, and that handler logs
        // m_path.
        m_path = path;
        // Always an absolute path, so a file name can never read as an option.
        m_process->start(program, QStringList(arguments) << QFileInfo(path).absoluteFilePath());
    }

    ~PlayerPlayback() override { stop(); }

    void stop() override
    {
        // Set first, so that a failure already queued by endLater() finds the playing done and
        // sends nothing.
        m_done = true;
        if (m_process && m_process->state() != QProcess::NotRunning) {
            // Disconnected before the kill, or the crash it causes would come back through the
            // finished handler. The wait blocks for at most one second.
            m_process->disconnect(this);
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }

private:
    void end(bool success)
    {
        if (m_done)
            return;
        m_done = true;
        emit ended(success);
    }

    // Failures found while starting come through the event loop too, so
    // ended() never arrives inside start().
    void endLater(bool success)
    {
        // With this as context object, Qt drops the queued call if the playing is deleted first.
        QMetaObject::invokeMethod(this, [this, success] { end(success); }, Qt::QueuedConnection);
    }

    QProcess* m_process = nullptr;
    QString m_path;
    bool m_failed = false;
    bool m_done = false;
};

class PlayerSoundService final : public SoundService {
public:
    PlayerSoundService(const QString& program, const QStringList& arguments)
        : m_program(program, u"no sound: the player program \"%1\" is not installed (scripts/deps.sh installs it)"_s),
          m_arguments(arguments)
    {
    }

    ~PlayerSoundService() override
    {
        // At exit, after the application object is gone, beeps still playing
        // are left to end by themselves.
        if (!QCoreApplication::instance()) {
            // Releasing the pointers leaks the playings on purpose: deleting them would run stop()
            // and kill the players.
            for (auto& beep : m_beeps)
                (void)beep.release();
        }
    }

    Status checkFile(const QString& path) const override { return checkSoundFile(path); }

    std::unique_ptr<SoundPlayback> start(const QString& path) override
    {
        // Never null: without a player program the caller still gets a playing, which reports
        // failure through ended(false).
        return std::make_unique<PlayerPlayback>(resolvedProgram(), m_arguments, path);
    }

    void systemBeep() override
    {
        if (const QString path = beepFile(); !path.isEmpty() && !resolvedProgram().isEmpty()) {
            // Beeps are fire and forget: each one is kept until it ends.
            auto playback = start(path);
            SoundPlayback* raw = playback.get();
            // Connecting after start() loses nothing, since ended() comes from the event loop, by
            // which time the playing is in m_beeps.
            QObject::connect(raw, &SoundPlayback::ended, raw, [this, raw](bool) { forget(raw); });
            m_beeps.push_back(std::move(playback));
            return;
        }
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
        else
            logLine(lcSound(), u"no beep: no sound theme and no window system"_s);
    }

private:
    QString resolvedProgram() { return m_program.resolved(); }

    void forget(SoundPlayback* playback)
    {
        for (auto it = m_beeps.begin(); it != m_beeps.end(); ++it) {
            if (it->get() == playback) {
                // The playing is still inside its own ended() signal here, so it must not be
                // deleted directly; release() keeps erase() from doing so.
                it->release()->deleteLater();
                m_beeps.erase(it);
                return;
            }
        }
    }

    // Looks the program up once and remembers a miss as well, so a player installed later is not
    // noticed by this service.
    HelperProgram m_program;
    QStringList m_arguments;
    std::vector<std::unique_ptr<SoundPlayback>> m_beeps;
};

} // namespace

QString SoundService::beepFile()
{
    const QString folder = Paths::map(u"/System/Library/Sounds"_s);
    for (const QString& name : {u"bell.oga"_s, u"dialog-warning.oga"_s}) {
        const QString path = folder + u'/' + name;
        if (QFileInfo(path).isReadable())
            return path;
    }
    return {};
}

bool SoundService::looksLikeSoundFile(const QByteArray& b)
{
    // mid() past the end gives a short or empty array, so a file too short for a tag just fails to
    // match.
    const auto at = [&b](int offset, const char* tag) { return b.mid(offset, qstrlen(tag)) == tag; };
    if (at(0, "RIFF") && at(8, "WAVE"))
        return true;
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC")))
        return true;
    if (at(0, "OggS") || at(0, "fLaC") || at(0, "ID3"))
        return true;
    // An MPEG audio frame: eleven sync bits, then a layer other than "reserved".
    return b.size() >= 2 && quint8(b[0]) == 0xFF && (quint8(b[1]) & 0xE0) == 0xE0 && (quint8(b[1]) & 0x06) != 0;
}

Status SoundService::checkSoundFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Status::failure(u"no such file"_s);
    if (!info.isFile())
        return Status::failure(u"not a file"_s);
    // Twelve bytes reach the end of the furthest tag, four characters at offset 8.
    const Result<QByteArray> head = StoredFile::readHead(path, 12);
    if (!head)
        return Status::failure(u"not readable: %1"_s.arg(head.error()));
    // For example, FF FB passes as MPEG audio (FB & 06 is 02), while FF F1 is refused (F1 & 06 is
    // 0).
    if (!looksLikeSoundFile(*head))
        return Status::failure(u"not a sound file that can be played"_s);
    return {};
}

SoundService& SoundService::system()
{
    static PlayerSoundService service(u"gst-play-1.0"_s, {u"--no-interactive"_s, u"-q"_s});
    return service;
}

std::unique_ptr<SoundService> SoundService::createPlayerService(const QString& program, const QStringList& arguments)
{
    return std::make_unique<PlayerSoundService>(program, arguments);
}

} // namespace tovana
