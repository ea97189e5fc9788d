/*
 * Finds a small image for a path and remembers the answer. iconForFileAtPath() answers from the
 * cache or calls lookUp(), which picks a source by kind of path: catalogue entry, bundle,
 * executable or other file. It then renders the icon at the screen's pixel ratio. Cached answers
 * last until forget() is called.
 */
#include "SwitcherIcons.h"

#include "SwitcherApplications.h"

#include "applications/DesktopEntryCatalog.h"
#include "applications/DesktopIcons.h"
#include "bundle/Bundle.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

QIcon bundleIcon(const QString& path)
{
    const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(path);
    const QVariant named = bundle ? bundle->infoValue(u"CFBundleIconFile"_s) : QVariant();
    // A bundle that can't be read leaves a null value here, so this test also guards the uses of
    // bundle below.
    if (named.typeId() == QMetaType::QString) {
        const QString name = named.toString();
        // The empty type comes first, for a name that already carries its extension; png and svg
        // are then tried for a bare name.
        for (const QString& type : {QString(), u"png"_s, u"svg"_s}) {
            if (const QString file = bundle->pathForResource(name, type); !file.isEmpty() && QFileInfo(file).isFile())
                return QIcon(file);
        }
    }
    return QIcon::fromTheme(u"application-x-executable"_s);
}

} // namespace

QImage SwitcherIcons::iconForFileAtPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const auto known = m_cache.constFind(path);
    if (known != m_cache.constEnd())
        return *known;
    const QImage image = lookUp(path);
    m_cache.insert(path, image);
    return image;
}

QImage SwitcherIcons::lookUp(const QString& path) const
{
    QIcon icon;
    if (const tovana::DesktopEntryCatalog::Application* application = m_catalogue.withPath(path)) {
        icon = tovana::desktopIcon(application->entry.icon);
    } else if (isBundlePath(path)) {
        icon = bundleIcon(path);
    } else {
        const QFileInfo file(path);
        // A desktop entry file may have its execute bit set, so it is excluded here and gets the
        // icon of its file type.
        if (file.isFile() && file.isExecutable() && !path.endsWith(u".desktop"_s))
            icon = QIcon::fromTheme(u"application-x-executable"_s);
        else
            icon = tovana::fileTypeIcon(path);
    }
    if (icon.isNull())
        return {};
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QPixmap pixmap = icon.pixmap(QSize(side, side), ratio);
    if (pixmap.isNull())
        return {};
    QImage image = pixmap.toImage();
    // An icon theme may return another size than asked for. At ratio 2 the image is scaled to fit
    // 32 x 32 pixels, which counts as 16 x 16 once the ratio is set; an oblong image stays smaller
    // on one side.
    if (image.deviceIndependentSize().toSize() != QSize(side, side)) {
        image = image.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(ratio);
    }
    return image;
}
