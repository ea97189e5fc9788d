/*
 * Speaks a text by running the engine program once for it and writing the text to its standard
 * input. speak() cuts the text to size, finds the program, stops a run still going and starts a
 * new one, which deletes itself when it ends. m_running follows the latest process and clears
 * itself when that is deleted.
 */
#include "sound/SpeechService.h"

#include "sound/HelperProgram.h"

#include "sound/SoundLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>


using namespace Qt::StringLiterals;

namespace tovana {

namespace {

class EngineSpeechService final : public SpeechService {
public:
    explicit EngineSpeechService(const QString& program)
        : m_program(program, u"nothing spoken: the speech engine \"%1\" is not installed (scripts/deps.sh installs it)"_s)
    {
    }

    ~EngineSpeechService() override
    {
        // At exit, after the application object is gone, a text still being
        // spoken is left to end by itself.
        if (QCoreApplication::instance())
            cutOff();
    }

    void speak(const QString& text) override
    {
        const QByteArray utf8 = spokenUtf8(text);
        if (utf8.trimmed().isEmpty())
            return;
        const QString program = m_program.resolved();
        if (program.isEmpty())
            return;
        // Comes after both checks, so a blank text or a missing engine does not silence what is
        // being spoken.
        cutOff();
        auto* process = new QProcess;
        m_running = process;
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        // A process that failed to start emits no finished(), so it has to be deleted here.
        QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                logLine(lcSound(), u"could not start the speech engine: %1"_s.arg(process->errorString()));
                process->deleteLater();
            }
        });
        process->start(program, {});
        process->write(utf8);
        // The engine sees the end of its input only when the channel closes; QProcess closes it
        // once the waiting bytes are written.
        process->closeWriteChannel();
    }

private:
    void cutOff()
    {
        if (QProcess* running = m_running.data(); running && running->state() != QProcess::NotRunning) {
            running->kill();
            // Waits at most a second for the old voice to be gone before the next process starts.
            running->waitForFinished(1000);
        }
    }

    HelperProgram m_program;
    QPointer<QProcess> m_running;
};

} // namespace

QByteArray spokenUtf8(const QString& text, qsizetype maxBytes)
{
    QByteArray out;
    if (maxBytes <= 0)
        return out;
    for (qsizetype i = 0; i < text.size();) {
        // A whole character: a surrogate pair, or one code unit.
        const qsizetype units = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QByteArray piece = QStringView(text).mid(i, units).toUtf8();
        // With maxBytes 4, "aé€" gives 1 + 2 bytes; the 3 of the euro sign would make 6, so the
        // result is "aé".
        if (out.size() + piece.size() > maxBytes)
            break;
        out += piece;
        i += units;
    }
    return out;
}

SpeechService& SpeechService::system()
{
    static EngineSpeechService service(u"espeak-ng"_s);
    return service;
}

std::unique_ptr<SpeechService> SpeechService::createEngineService(const QString& program)
{
    return std::make_unique<EngineSpeechService>(program);
}

} // namespace tovana
