/*
 * Turns the text of a mount table into the volumes to show. parse() splits each line at its
 * blanks, finds the type and source behind the lone "-", and runs the entry past the helpers,
 * which decode, filter and name the mount point. Nothing is kept between calls.
 */
#include "volumes/MountTable.h"

#include <QList>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tovana::MountTable {

namespace {

// "\040" and its kin, as the kernel writes blanks, tabs, new lines and
// backslashes in mount points.
QString unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // Needs three characters after the backslash: in "a\040b" the digits 040 are octal for 32,
        // a blank. Anything else, such as "\9", keeps its backslash.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

bool isHiddenMountPoint(const QString& path)
{
    // Has to come first, since "/run" in the list would hide these too.
    if (path.startsWith(u"/run/media/"_s))
        return false;
    static const QStringList system{u"/boot"_s, u"/efi"_s, u"/snap"_s, u"/var"_s, u"/usr"_s,
                                    u"/proc"_s, u"/sys"_s,  u"/dev"_s,  u"/run"_s};
    // The added slash makes "/var/log" match "/var" but leaves "/variety" visible.
    for (const QString& prefix : system)
        if (path == prefix || path.startsWith(prefix + u'/'))
            return true;
    return false;
}

bool isImageFileSystem(const QByteArray& type)
{
    static const QSet<QByteArray> images{"squashfs", "overlay", "iso9660-loop", "erofs"};
    return images.contains(type);
}

QString nameOf(const QString& mountPoint)
{
    if (mountPoint == u"/"_s)
        return mountPoint;
    return mountPoint.section(u'/', -1, -1, QString::SectionSkipEmpty);
}

} // namespace

VolumeList parse(const QByteArray& mountInfo)
{
    VolumeList volumes;
    QSet<QString> seen;
    for (const QByteArray& line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 10 || separator < 6 || separator + 2 >= fields.size())
            continue;
        const QByteArray type = fields.at(separator + 1);
        const QByteArray source = fields.at(separator + 2);
        const QString mountPoint = unescape(fields.at(4));
        if (!source.startsWith("/dev/") || isImageFileSystem(type) || !mountPoint.startsWith(u'/')
            || isHiddenMountPoint(mountPoint) || seen.contains(mountPoint))
            continue;
        // Later entries for the same mount point are dropped.
        seen.insert(mountPoint);
        const bool removable = mountPoint.startsWith(u"/media/"_s) || mountPoint.startsWith(u"/run/media/"_s);
        volumes.append({mountPoint, nameOf(mountPoint), removable});
    }
    return volumes;
}

} // namespace tovana::MountTable
