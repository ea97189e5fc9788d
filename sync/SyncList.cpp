/*
 * Turns the sync list resource into rows of titles and local paths. fromBundle finds and reads the
 * file and passes its array to the constructor, which checks each row and resolves its path once,
 * so remoteName works on the resolved path. What cannot be read is logged and leaves an empty list
 * or an empty row.
 */
#include "SyncList.h"

#include "SyncLog.h"

#include "bundle/Bundle.h"
#include "log/Log.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// Links are already resolved, so the name is the target's: a link "a.plist" to "/data/b.plist"
// gives "b.plist".
QString SyncRow::remoteName() const
{
    return localPath.section(u'/', -1);
}

// Only the first "%d" is replaced: "Stocks (%d)" with 3 gives "Stocks (3)". A title without one
// comes back unchanged.
QString SyncRow::titleWithCount(qint64 count) const
{
    QString title = titleFormat;
    const qsizetype at = title.indexOf(u"%d"_s);
    if (at >= 0)
        title.replace(at, 2, QString::number(count));
    return title;
}

SyncList::SyncList(const QVariantList& array)
{
    for (qsizetype r = 1; r < array.size(); ++r) {
        const QVariant& row = array.at(r);
        SyncRow kept;
        const QVariantList fields = row.toList();
        // The size is tested first so that at(i) stays in range. Field 2 must be a text too,
        // although its value is not used.
        bool texts = row.typeId() == QMetaType::QVariantList && fields.size() >= 4;
        for (qsizetype i = 0; texts && i < 4; ++i)
            texts = fields.at(i).typeId() == QMetaType::QString;
        if (texts) {
            kept.titleFormat = fields.at(0).toString();
            kept.plainTitle = fields.at(1).toString();
            kept.localPath = resolve(fields.at(3).toString());
        } else {
            tovana::logLine(lcSync(), u"SyncList row %1 is not four texts; it names no file"_s.arg(r));
        }
        m_rows.append(kept);
    }
}

SyncList SyncList::fromBundle(const tovana::Bundle& bundle)
{
    const QString path = bundle.pathForResource(u"SyncList"_s, u"plist"_s);
    if (path.isEmpty()) {
        tovana::logLine(lcSync(), u"No SyncList among the resources: no settings files to copy"_s);
        return {};
    }
    const tovana::Result<QVariant> read = tovana::PropertyList::readFile(path);
    if (!read || read->typeId() != QMetaType::QVariantList) {
        tovana::logLine(lcSync(), u"SyncList cannot be read: %1"_s.arg(read ? u"not an array"_s : read.error()));
        return {};
    }
    return SyncList(read->toList());
}

// QFileInfo follows links, so a link whose target is gone counts as not there.
bool SyncList::isLocalFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

QString SyncList::resolve(const QString& path)
{
    return tovana::Paths::resolveSymlinks(tovana::Paths::expandTilde(path));
}
