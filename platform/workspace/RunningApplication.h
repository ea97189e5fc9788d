#pragma once

#include <QString>

namespace tovana {

// One of the suite's programs that has announced itself on the session bus
// (Workspace::announceLaunched), as it describes itself.
struct RunningApplication {
    // What users and the launch notices call it ("Tovana 2", "Tovana 2 Warnings").
    QString processName;
    // Its bundle folder, absolute with symbolic links resolved.
    QString bundlePath;
    // CFBundleIdentifier of that bundle ("com.norvane.Tovana2").
    QString bundleIdentifier;
    // The well-known bus name it owns (Workspace::busNameFor(bundleIdentifier)).
    QString busName;
    // Its operating-system process id.
    qint64 processId = 0;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

} // namespace tovana
