#pragma once

#include "volumes/Volume.h"

#include <QString>

// Which mounted volumes Tovana Sync offers, by the volume option: 42 every
// mounted local volume (internal disks too), any other value the removable
// ones. Upload targets are the players among them (a volume whose root
// holds "iPod_Control", writable or not) and, unless the option is 40
// (players only), the other volumes that can be read and written. Players
// that do not mount as storage (MTP) are no volumes and are not offered.
namespace VolumeChoice {

tovana::VolumeList volumeSet(const tovana::VolumeList& mounted, int volumeOption);
tovana::VolumeList uploadTargets(const tovana::VolumeList& mounted, int volumeOption);
// The volumes of the set that hold a sync folder (players or not; whether
// they are writable is not asked).
tovana::VolumeList downloadSources(const tovana::VolumeList& mounted, int volumeOption);

// A pop-up item's title: "<name> iPod " for a player (the blank is the
// program's own), "<name>/Tovana_2" for another volume.
QString title(const tovana::Volume& volume);

// Whether the volume's root can be read and written by this user (a
// read-only mount cannot be written, whoever asks).
bool isReadableAndWritable(const QString& path);

} // namespace VolumeChoice
