#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tovana::test {

// An X server of the test's own (Xvfb, on a display number it picks itself)
// with a window manager on it (openbox), for tests where windows must be
// real. Both end with the object. Tools run against it with environment(),
// which is the test's own with DISPLAY set to it.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Whether the server and the window manager run; error() says why not
    // (a program that is not installed, one that did not start).
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // ":93"
    QString name() const { return m_name; }
    QProcessEnvironment environment() const;

    // What `xprop <arguments>` prints on this display (empty on failure).
    QString xprop(const QStringList& arguments) const;
    // The client windows (from _NET_CLIENT_LIST) whose WM_CLASS class is
    // windowClass.
    QList<quint32> windowsOfClass(const QString& windowClass) const;
    // "Normal", "Iconic", "Withdrawn", or empty when the window has no
    // WM_STATE.
    QString windowState(quint32 window) const;

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    QString m_error;
};

} // namespace tovana::test
