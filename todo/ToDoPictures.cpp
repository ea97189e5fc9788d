/*
 * Looks up a picture by name in a bundle and loads it, the ending of the path found telling the
 * loader which density applies.
 */
#include "ToDoPictures.h"

using namespace Qt::StringLiterals;

QString toDoPicturePath(const tovana::Bundle& bundle, const QString& name)
{
    if (name.isEmpty())
        return {};
    for (const auto& [suffix, type] : {std::pair{u"@2x"_s, u"png"_s}, {QString(), u"png"_s}, {QString(), u"tiff"_s}})
        if (const QString path = bundle.pathForResource(name + suffix, type); !path.isEmpty())
            return path;
    return {};
}

QImage loadToDoPicture(const tovana::Bundle& bundle, const QString& name)
{
    const QString path = toDoPicturePath(bundle, name);
    if (path.isEmpty())
        return {};
    QImage image(path);
    // A 64-pixel-wide "@2x" image is thus laid out 32 wide; an undecodable file stays null.
    if (!image.isNull() && path.endsWith(u"@2x.png"_s))
        image.setDevicePixelRatio(2);
    return image;
}
