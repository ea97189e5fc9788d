#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace tovana {

// One mounted volume as the desktop offers it: where it is mounted, the name
// the user knows it by, and whether its medium can be taken away (a USB
// stick, a card, a player that mounts as storage). Internal disks are
// volumes that are not removable.
struct Volume {
    QString path;           // the mount point, absolute
    QString name;           // the file system's label, else the mount point's last component ("/" for the root)
    bool removable = false;

    friend bool operator==(const Volume&, const Volume&) = default;
};

using VolumeList = QList<Volume>;

} // namespace tovana

Q_DECLARE_METATYPE(tovana::Volume)
