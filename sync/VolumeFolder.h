#pragma once

#include "core/Result.h"

#include <QString>

// The sync folder "Tovana_2" at a volume's root, and the copies in it.
//
// A volume is anyone's: whoever wrote it may have put a symbolic link where
// the folder should be, to steer copies into this machine's own files. So
// the folder is used only when it is a real folder (never a link), and it is
// reached through a descriptor opened without following links, from which
// every copy is made: a copy goes to a temporary name in the folder, is
// flushed to the disk, and is renamed over the old copy (which replaces a
// link of that name, never what it points to), so a failed copy leaves the
// old one as it was.
namespace VolumeFolder {

inline const QString folderName = QStringLiteral("Tovana_2");
inline const QString playerMarker = QStringLiteral("iPod_Control");

// Whether the volume's root holds an entry of that name (of any kind).
bool holdsSyncFolder(const QString& volumePath);
bool isPlayer(const QString& volumePath);
// The folder's path on the volume.
QString folderPath(const QString& volumePath);

// Makes the folder when there is none. True when it was made, false when it
// was there; a failure when something other than a folder (a link, a file)
// stands there or it cannot be made.
tovana::Result<bool> prepare(const QString& volumePath);

// Copies the local file (a regular file, read through StoredFile) into the
// volume's folder under its own name, as above.
tovana::Status copyInto(const QString& volumePath, const QString& localPath);

// The folder to download from: a failure when it is missing or is not a
// folder of its own (a link is refused).
tovana::Result<QString> sourceFolder(const QString& volumePath);

// The file of that name in a source folder, read as a regular file that is
// not a link (at most maxBytes). Missing when there is none or it is a
// folder.
struct Copy {
    enum class State { Read, Missing, Refused } state = State::Missing;
    QByteArray bytes;
    QString reason;
};
Copy readCopy(const QString& folder, const QString& name, qsizetype maxBytes = 64 * 1024 * 1024);

} // namespace VolumeFolder
