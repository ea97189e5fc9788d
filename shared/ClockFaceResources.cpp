/*
 * Supplies face pictures and menu strings from a bundle. picture() turns a face type into a file
 * name, the name into a path and the path into a pixmap, looking first among the scaled copies,
 * then among the decoded originals, and reading the file last. Paths that failed to decode are
 * remembered as well, so they are not tried again.
 */
#include "ClockFaceResources.h"

#include "SharedLog.h"

#include <QImageReader>

using namespace Qt::StringLiterals;

namespace {

// Scaled copies kept before the cache starts over; a window uses one size.
constexpr int scaledCacheLimit = 64;

} // namespace

ClockFaceResources::Style ClockFaceResources::styleOf(int clockType)
{
    switch (clockType) {
    // The empty picture name is what makes picture() return a null pixmap for this type.
    case 0: return {};
    case 1: return {u"ClockFace1"_s, u"tiff"_s, 0.0};
    case 2: return {u"ClockFace2"_s, u"tiff"_s, 0.0};
    case 3: return {u"ClockFace3"_s, u"tiff"_s, 1.0};
    case 4: return {u"ClockFace4"_s, u"tiff"_s, 0.0};
    // This type and the next share one picture and differ only in the grey of the hands, as do 6
    // and 7. The caches go by path, so each such pair shares its entries.
    case 5: return {u"ClockFace4"_s, u"tiff"_s, 0.8};
    case 6: return {u"ClockFace5"_s, u"tiff"_s, 0.0};
    case 7: return {u"ClockFace5"_s, u"tiff"_s, 1.0};
    case 8: return {u"ClockFace6"_s, u"tiff"_s, 0.0};
    case 9: return {u"ClockFace7"_s, u"tiff"_s, 0.0};
    case 10: return {u"ClockFace8"_s, u"tiff"_s, 0.0};
    case 11: return {u"clockdark"_s, u"png"_s, 1.0};
    case 13: return {u"clockapple"_s, u"png"_s, 0.0};
    case 14: return {u"clocksun"_s, u"png"_s, 0.0};
    case 15: return {u"clockmoon"_s, u"png"_s, 0.0};
    case 12:
    default: return {u"clockying"_s, u"png"_s, 0.0};
    }
}

ClockFaceResources::ClockFaceResources(const tovana::Bundle& bundle) : m_bundle(bundle) {}

const QImage* ClockFaceResources::original(const QString& path)
{
    // The pointer leads into the hash and can be invalidated by a later insertion, so callers use
    // it at once and do not keep it.
    if (const auto found = m_originals.constFind(path); found != m_originals.constEnd())
        return &found.value();
    if (m_unreadable.contains(path))
        return nullptr;
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        m_unreadable.insert(path);
        tovana::logLine(lcShared(), u"failed to load: %1"_s.arg(path));
        return nullptr;
    }
    return &m_originals.insert(path, std::move(image)).value();
}

QPixmap ClockFaceResources::picture(int clockType, const QSize& pixelSize)
{
    const Style style = styleOf(clockType);
    if (style.pictureName.isEmpty() || pixelSize.isEmpty())
        return {};
    const QString path = m_bundle.pathForResource(style.pictureName, style.pictureType);
    if (path.isEmpty())
        return {};
    const QString key = u"%1|%2x%3"_s.arg(path).arg(pixelSize.width()).arg(pixelSize.height());
    if (const auto found = m_scaled.constFind(key); found != m_scaled.constEnd())
        return found.value();
    const QImage* image = original(path);
    if (!image)
        return {};
    // The whole cache is dropped at the limit, not just its oldest entry. Pixmaps already handed
    // out stay valid, since QPixmap shares its data by reference count.
    if (m_scaled.size() >= scaledCacheLimit)
        m_scaled.clear();
    // Each size is made from the decoded original, never from another scaled copy, and is
    // stretched to exactly pixelSize even if that changes the proportions.
    QPixmap scaled = QPixmap::fromImage(image->scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_scaled.insert(key, scaled);
    return scaled;
}

QString ClockFaceResources::localizedString(const QString& key) const
{
    return m_bundle.localizedString(key);
}
