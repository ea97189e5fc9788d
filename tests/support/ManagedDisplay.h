#pragma once

#include "ChildProcess.h"
#include "PrivateDisplay.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace tovana::test {

// A private X display (PrivateDisplay) with a window manager on it
// (openbox), for tests whose windows must be managed as on a desktop:
// iconified, restored, activated. Both end with the object.
class ManagedDisplay {
public:
    // clients: the X programs the test will start (xterm, xclock); one that
    // is not installed makes the display not ok().
    explicit ManagedDisplay(const QStringList& clients = {});
    ~ManagedDisplay();
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    // Whether the server and the window manager run; error() says why not
    // (a program that is not installed, one that did not start).
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // ":93"
    QString name() const { return m_display.name(); }

    // Starts an X client on the display (Qt programs on their xcb platform)
    // and waits (10 s at most) until the window manager manages a window of
    // windowClass; the program ends with the object answered. Null, with why
    // in error, when none showed.
    std::unique_ptr<ChildProcess> startClient(const QString& program, const QStringList& arguments,
                                              const QString& windowClass, QString& error) const;

    // Runs an X client (xdotool, import) on the display to its end, for at
    // most ten seconds; false when it cannot be started or fails.
    bool run(const QString& program, const QStringList& arguments) const { return m_display.run(program, arguments); }

    // What `xprop <arguments>` prints on this display (empty on failure).
    QString xprop(const QStringList& arguments) const;
    // The client windows (from _NET_CLIENT_LIST) whose WM_CLASS class is
    // windowClass.
    QList<quint32> windowsOfClass(const QString& windowClass) const;
    // "Normal", "Iconic", "Withdrawn", or empty when the window has no
    // WM_STATE.
    QString windowState(quint32 window) const;

private:
    QProcessEnvironment clientEnvironment() const;

    PrivateDisplay m_display;
    QProcess m_windowManager;
    QString m_error;
};

} // namespace tovana::test
