/*
 * Runs a program as a child of the test, collects what it writes and lets the test wait for text
 * or for the exit. Reads go through drain(), which adds new bytes to the kept text, and the waits
 * run the event loop until their condition holds or time is up.
 */
#include "ChildProcess.h"

#include "WaitUntil.h"

#include <signal.h>
#include <sys/prctl.h>

namespace tovana::test {

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserted last, so extra overrides inherited variables of the same name.
    environment.insert(extra);
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    // Runs in the child before exec: the kernel kills it if the test dies without reaching the
    // destructor.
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
    return waitUntil([&] { return output().contains(text); }, timeout);
}

bool ChildProcess::waitForErrors(const QString& text, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return errors().contains(text); }, timeout);
}

void ChildProcess::write(const QByteArray& bytes)
{
    m_process.write(bytes);
}

bool ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const bool ended = waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeout);
    // Picks up what was written just before the exit.
    drain();
    return ended;
}

} // namespace tovana::test
