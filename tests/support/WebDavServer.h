#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace tovana::test {

// A real WebDAV server for the test: Debian's lighttpd with mod_webdav, on
// 127.0.0.1 at a free port, that lets in one user with a password (basic
// authentication, mod_auth with a plain user file), serving a folder of the
// test's own. It runs as long as the object (and dies with the test process
// should that crash). The password is written only into the user file, never
// onto the server's command line.
class WebDavServer {
public:
    WebDavServer(const QString& user, const QString& password);
    ~WebDavServer();
    WebDavServer(const WebDavServer&) = delete;
    WebDavServer& operator=(const WebDavServer&) = delete;

    bool ok() const { return m_port != 0; }
    // Why there is no server; empty when there is one.
    QString error() const { return m_error; }
    // "http://127.0.0.1:<port>/"
    QUrl address() const;
    quint16 port() const { return m_port; }
    // The folder the server serves: what the test finds and puts there is
    // what the server holds.
    QString root() const;
    // The server's command line, as the test checks what it holds.
    QStringList arguments() const { return m_process.arguments(); }
    // What the server wrote to its error log so far.
    QString log() const;

private:
    bool startOn(quint16 port);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace tovana::test
