/*
 * Turns each public call into one child QProcess whose end is reported through a callback. The
 * shell variants and the variant with an argument list all reduce to start(), where two signal
 * handlers, one for an ended process and one for a failed start, compete to give the single
 * answer. They share a flag and a callback wrapper on the heap, so the first to come settles the
 * request and the other does nothing. Internally an empty optional means that the command could
 * not be started; callers that discard output ignore the difference and call done either way.
 */
#include "TovanaRunCommand.h"

#include "SharedLog.h"

#include "sound/SoundService.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString shell = u"/bin/sh"_s;

} // namespace

TovanaRunCommand::TovanaRunCommand(tovana::SoundService& sound, QObject* parent) : QObject(parent), m_sound(sound) {}

TovanaRunCommand::~TovanaRunCommand() = default;

void TovanaRunCommand::TovanaRunNoOutput(FixedCommandLine line, QObject* context, std::function<void()> done)
{
    start(shell, {u"-c"_s, line.text()}, line.text(), Output::Discarded, context,
          [done = std::move(done)](const std::optional<QByteArray>&) {
              if (done)
                  done();
          });
}

void TovanaRunCommand::TovanaRunNoOutput(const QString& program, const QStringList& arguments, QObject* context,
                                         std::function<void()> done)
{
    // The joined text serves only the log line. The process gets the program and its arguments
    // separately, so a space or quote inside an argument needs no escaping.
    start(program, arguments, (QStringList{program} + arguments).join(u' '), Output::Discarded, context,
          [done = std::move(done)](const std::optional<QByteArray>&) {
              if (done)
                  done();
          });
}

void TovanaRunCommand::TovanaUtilGetPipeData(FixedCommandLine line, QObject* context,
                                             std::function<void(std::optional<QString>)> done)
{
    start(shell, {u"-c"_s, line.text()}, line.text(), Output::Read, context,
          [done = std::move(done)](const std::optional<QByteArray>& output) {
              if (!done)
                  return;
              // One byte with the top bit set, such as 0xC3, turns the whole answer into none.
              // Past this test Latin-1 and ASCII agree. Empty output passes and gives an empty
              // string, which callers can tell from none.
              if (!output || std::any_of(output->cbegin(), output->cend(), [](char c) { return (c & 0x80) != 0; })) {
                  done(std::nullopt);
                  return;
              }
              done(QString::fromLatin1(*output));
          });
}

void TovanaRunCommand::start(const QString& program, const QStringList& arguments, const QString& shown,
                             Output output, QObject* context, std::function<void(std::optional<QByteArray>)> done)
{
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Never a pipe nobody reads: a program the line leaves running would die
    // of SIGPIPE the moment it writes after the pipe was closed.
    if (output == Output::Discarded)
        process->setStandardOutputFile(QProcess::nullDevice());

    // A null QPointer cannot tell a context that was never given from one since destroyed. The
    // flag keeps them apart, so a call made with a null context still gets its answer.
    const QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    auto finish = std::make_shared<std::function<void(std::optional<QByteArray>)>>(
        [guard, hadContext, done = std::move(done)](std::optional<QByteArray> result) {
            if (done && (!hadContext || guard))
                done(std::move(result));
        });
    auto answered = std::make_shared<bool>(false);

    connect(process, &QProcess::finished, this, [process, output, finish, answered] {
        if (*answered)
            return;
        *answered = true;
        std::optional<QByteArray> result;
        if (output == Output::Read)
            result = process->readAllStandardOutput();
        else
            result = QByteArray();
        process->deleteLater();
        (*finish)(std::move(result));
    });
    // errorOccurred also reports crashes, after which finished still comes, so only a failed start
    // is answered here.
    connect(process, &QProcess::errorOccurred, this, [this, process, shown, finish, answered](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || *answered)
            return;
        *answered = true;
        tovana::logLine(lcShared(), u"Error opening pipe: %1"_s.arg(shown));
        m_sound.systemBeep();
        process->deleteLater();
        // Never inside the call that started it.
        QTimer::singleShot(0, this, [finish] { (*finish)(std::nullopt); });
    });
    process->start();
}
