#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tovana::test {

// A server a test starts for itself (a D-Bus daemon, an X server) that
// writes where it listens as its first line of output. It lives as long as
// the object, is stopped politely (so it can clean up after itself) and dies
// with the test process should that crash.
class Daemon {
public:
    Daemon(const QString& program, const QStringList& arguments);
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    // Its first line of output, trimmed; empty when it gave none in time,
    // and then error() says why.
    const QString& firstLine() const { return m_line; }
    const QString& error() const { return m_error; }

private:
    QProcess m_process;
    QString m_line;
    QString m_error;
};

} // namespace tovana::test
