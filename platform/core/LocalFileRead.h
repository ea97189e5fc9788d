#pragma once

#include <QByteArray>
#include <QString>

namespace tovana {

// What reading one stored file gave.
struct LocalFileRead {
    enum class Outcome {
        Read,    // bytes hold the whole file
        Missing, // nothing stands at the path (a normal case for optional files)
        Refused, // something stands there but could not or should not be read
    };

    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
    QString reason; // for Refused: why, ready for a log line

    bool ok() const { return outcome == Outcome::Read; }
};

// Reads the whole file at path, for the files the suite reads but others put
// there (the special days file, calendar pictures, vCards). Such a path may
// name anything, so:
//  - the file is opened without blocking and only a regular file is read (a
//    FIFO, a device or a socket is refused, also behind a symbolic link);
//  - at most maxBytes are read, counted as they arrive rather than taken
//    from the file's stated size, so a file that grows while it is read is
//    still refused once it passes the bound;
//  - a refusal is logged with the path and the reason; a missing file is not.
// Safe from any thread.
LocalFileRead readLocalFile(const QString& path, qint64 maxBytes);

} // namespace tovana
