#pragma once

#include "PrivateDisplay.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tovana::test {

// A private X display (PrivateDisplay) with a window manager on it
// (openbox), for tests whose windows must be managed as on a desktop:
// iconified, restored, activated. Both end with the object.
class ManagedDisplay {
public:
    ManagedDisplay();
    ~ManagedDisplay();
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    // Whether the server and the window manager run; error() says why not
    // (a program that is not installed, one that did not start).
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // ":93"
    QString name() const { return m_display.name(); }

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
