/*
 * Runs a program for a test and gathers what it prints. The constructor starts it and notes
 * whether that worked; the waiting methods keep the test's event loop turning while they look at
 * the text so far. Reading goes through drain, which adds new bytes to the kept text, so earlier
 * output stays searchable.
 */
#include "ChildProcess.h"

#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

namespace tovana::test {

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // On a name held by both, the value from extra replaces the inherited one.
    environment.insert(extra);
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    // Runs in the child before the program is loaded, so it must be set before start. The kernel
    // then kills the child if the thread that started it ends, even when no destructor runs.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start();
    m_started = m_process.waitForStarted(10000);
}

ChildProcess::~ChildProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

void ChildProcess::drain()
{
    m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
}

QString ChildProcess::output()
{
    drain();
    return m_output;
}

QString ChildProcess::errors()
{
    drain();
    return m_errors;
}

bool ChildProcess::waitForOutput(const QString& text, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([&] { return output().contains(text); }, int(timeout.count()));
}

bool ChildProcess::waitForErrors(const QString& text, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([&] { return errors().contains(text); }, int(timeout.count()));
}

void ChildProcess::write(const QByteArray& bytes)
{
    m_process.write(bytes);
}

bool ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const bool ended = QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, int(timeout.count()));
    // Takes in what was printed up to the exit, or so far if the time ran out.
    drain();
    return ended;
}

} // namespace tovana::test
