#pragma once

#include "core/Result.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>

// The month grid's pictures: one picture file, or a folder with one picture
// per month named "1.jpg" .. "12.jpg" (a calendar theme folder is one). Month
// pictures are read once per month number and kept; a missing one is looked
// for again, and logged again, every time it is asked for. Main thread only.
class CalendarPictures {
public:
    // Picture files beyond this are refused rather than read.
    static constexpr qint64 maxPictureBytes = 64 * 1024 * 1024;

    // The picture in the file at path. Only a regular file is read (without
    // blocking, and no more than maxPictureBytes), and it is decoded from its
    // contents, whatever its name says. Fails with the reason.
    static tovana::Result<QImage> readPicture(const QString& path);

    // "7.jpg" for July.
    static QString monthFileName(int month);

    // A folder path: month pictures from it, the one of month now current.
    // Any other non-empty path: the single picture, read when none is held
    // yet. Empty: everything is released.
    void load(const QString& path, int month);
    // Reads the single picture; on failure (logged) there is none.
    void loadSingle(const QString& path);
    // Makes month's picture of folder current, reading it when not cached.
    void loadMonth(const QString& folder, int month);
    // Keeps picture as the single picture, already read.
    void setSingle(const QImage& picture);
    // Releases the month pictures and the single picture.
    void release();

    // Whether the path loaded last names a folder of month pictures.
    bool isFolder() const { return m_isFolder; }
    // The picture to draw now, if any.
    const QImage* current() const { return m_current ? &*m_current : nullptr; }

private:
    std::array<std::optional<QImage>, 12> m_months;
    std::optional<QImage> m_single;
    std::optional<QImage> m_current;
    bool m_isFolder = false;
};
