#pragma once

#include "Daemon.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tovana::test {

// An X server of the test's own (Xvfb, one 1024x768 screen), on a display
// number it picks itself, living as long as the object (and dying with the
// test process should that crash). For the tests that need a real X11
// display: key grabs, windows of another client. Programs get it through
// environment().
class PrivateDisplay {
public:
    // serverArguments go to Xvfb after its own ("-ardelay 400").
    explicit PrivateDisplay(const QStringList& serverArguments = {});
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return !m_name.isEmpty(); }
    // ":<number>"; empty when the server could not be started.
    QString name() const { return m_name; }
    // Why there is no display; empty when there is one.
    QString error() const { return m_error; }
    // DISPLAY set to it, and Qt programs on its xcb platform.
    QProcessEnvironment environment() const;
    // Runs an X client (xdotool, xprop) on the display to its end, for at
    // most ten seconds; false when it cannot be started or fails.
    bool run(const QString& program, const QStringList& arguments) const;

private:
    Daemon m_server;
    QString m_name;
    QString m_error;
};

} // namespace tovana::test
