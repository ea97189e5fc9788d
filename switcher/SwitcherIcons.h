#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace tovana {
class DesktopEntryCatalog;
} // namespace tovana

// The 16 x 16 images of the paths the switcher shows, looked up once per
// path and kept (also the paths that have none): a desktop entry's Icon
// from the icon theme, a bundle's CFBundleIconFile, the theme's icons for
// programs and folders, else the icon of the file's type. Nothing is read
// but the icon files themselves. Main thread only.
class SwitcherIcons {
public:
    explicit SwitcherIcons(const tovana::DesktopEntryCatalog& catalogue) : m_catalogue(catalogue) {}

    static constexpr int side = 16;

    // Null for no path and for a path with no icon.
    QImage iconForFileAtPath(const QString& path);
    // Drops what is kept (after the catalogue was read again).
    void forget() { m_cache.clear(); }

private:
    QImage lookUp(const QString& path) const;

    const tovana::DesktopEntryCatalog& m_catalogue;
    QHash<QString, QImage> m_cache; // the icons cache: path -> image (null: none)
};
