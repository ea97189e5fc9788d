/*
 * Narrows the mounted volumes by the volume option and then by what stands at each root. Both
 * lists start from volumeSet() and keep the mounted order. The roots are looked at on each call,
 * so the answer can change while the list of volumes stays the same.
 */
#include "VolumeChoice.h"

#include "SyncOptions.h"
#include "VolumeFolder.h"

#include <QFile>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace VolumeChoice {

tovana::VolumeList volumeSet(const tovana::VolumeList& mounted, int volumeOption)
{
    if (volumeOption == SyncOptions::volumesAll)
        return mounted;
    tovana::VolumeList removable;
    for (const tovana::Volume& volume : mounted)
        if (volume.removable)
            removable.append(volume);
    return removable;
}

bool isReadableAndWritable(const QString& path)
{
    // X_OK is asked as well because entries in a folder can be reached only with search permission
    // on it.
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK | X_OK) == 0;
}

tovana::VolumeList uploadTargets(const tovana::VolumeList& mounted, int volumeOption)
{
    tovana::VolumeList targets;
    for (const tovana::Volume& volume : volumeSet(mounted, volumeOption)) {
        // A player is taken before any permission is asked; under volumesPlayersOnly the second
        // half is false for every other volume.
        if (VolumeFolder::isPlayer(volume.path)
            || (volumeOption != SyncOptions::volumesPlayersOnly && isReadableAndWritable(volume.path)))
            targets.append(volume);
    }
    return targets;
}

tovana::VolumeList downloadSources(const tovana::VolumeList& mounted, int volumeOption)
{
    tovana::VolumeList sources;
    for (const tovana::Volume& volume : volumeSet(mounted, volumeOption))
        if (VolumeFolder::holdsSyncFolder(volume.path))
            sources.append(volume);
    return sources;
}

QString title(const tovana::Volume& volume)
{
    if (VolumeFolder::isPlayer(volume.path))
        return u"%1 iPod "_s.arg(volume.name);
    QString name = volume.name;
    // "USB" becomes "USB/Tovana_2", while a volume named "/" becomes "/Tovana_2" without a doubled
    // slash.
    if (!name.endsWith(u'/'))
        name += u'/';
    return name + VolumeFolder::folderName;
}

} // namespace VolumeChoice
