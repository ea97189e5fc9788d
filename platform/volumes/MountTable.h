#pragma once

#include "volumes/Volume.h"

#include <QByteArray>

namespace tovana::MountTable {

// The volumes of a mount table in the format of /proc/self/mountinfo, in its
// order. Only file systems on a block device ("/dev/...") count; pseudo and
// image file systems (proc, tmpfs, squashfs, overlay, ...) and the system's
// own mounts below /boot, /efi, /snap, /var, /usr, /proc, /sys, /dev and /run
// (other than /run/media) are hidden. A volume below /media or /run/media
// is removable, as desktops mount removable media there. Octal escapes in
// mount points ("\040" for a blank) are decoded; damaged lines are skipped.
VolumeList parse(const QByteArray& mountInfo);

} // namespace tovana::MountTable
