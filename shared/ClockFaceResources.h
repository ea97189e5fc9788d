#pragma once

#include "bundle/Bundle.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

// What clock faces take from the bundle of the deliverable that shows them:
// the face pictures, and the strings table of the context menu. One object
// serves every clock of a window (or of a program); it keeps each picture
// it has read, decoded and at the sizes it was drawn at, so a window of
// twenty clocks redrawn every second reads no file after the first drawing.
// Main thread only.
class ClockFaceResources {
public:
    // The look of a face type (0 to 15; any other value, negative ones
    // included, looks like type 12): its picture, found by name and type in
    // the bundle's resources (none for type 0), and the grey of its hands
    // (0 black, 1 white).
    struct Style {
        QString pictureName;
        QString pictureType;
        double handColor = 0.0;
        friend bool operator==(const Style&, const Style&) = default;
    };
    static Style styleOf(int clockType);
    static constexpr int faceTypeCount = 16;

    explicit ClockFaceResources(const tovana::Bundle& bundle);

    const tovana::Bundle& bundle() const { return m_bundle; }

    // The picture of the face type scaled to pixelSize (smoothly, once per
    // size), or a null pixmap when the type has none, the bundle holds no
    // such file, or the file is not an image. An unreadable file is logged
    // once ("failed to load: <path>").
    QPixmap picture(int clockType, const QSize& pixelSize);

    // The bundle's default strings table, the key itself when it has none.
    QString localizedString(const QString& key) const;

private:
    const QImage* original(const QString& path);

    tovana::Bundle m_bundle;
    QHash<QString, QImage> m_originals; // by path
    QSet<QString> m_unreadable;         // paths already logged
    QHash<QString, QPixmap> m_scaled;   // by path and size
};
