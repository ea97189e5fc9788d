/*
 * Loads background pictures for the calendar and tracks the one to draw. load() chooses between a
 * folder and a single file; on success both routes set the current picture, a copy of a month slot
 * or of the single picture. The slots remember a month but not its folder, and load() reads a
 * single file only while nothing is current, so release() has to come before a switch to another
 * path.
 */
#include "CalendarPictures.h"

#include "CalendarLog.h"

#include "paths/Paths.h"
#include "storage/StoredFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

tovana::Result<QImage> CalendarPictures::readPicture(const QString& path)
{
    const tovana::StoredFile::Read file = tovana::StoredFile::read(path, maxPictureBytes);
    if (file.state == tovana::StoredFile::State::Missing)
        return tovana::Result<QImage>::failure(u"no such file"_s);
    if (file.state != tovana::StoredFile::State::Good)
        return tovana::Result<QImage>::failure(file.reason);
    QImage picture = QImage::fromData(file.bytes);
    if (picture.isNull())
        return tovana::Result<QImage>::failure(u"not a picture"_s);
    return picture;
}

QString CalendarPictures::monthFileName(int month)
{
    return u"%1.jpg"_s.arg(month);
}

void CalendarPictures::load(const QString& path, int month)
{
    if (path.isEmpty()) {
        m_isFolder = false;
        release();
        tovana::debugLine(lcCalendar(), u"Tovana: No image for calendar"_s);
        return;
    }
    if (QFileInfo(path).isDir()) {
        m_isFolder = true;
        loadMonth(path, month);
        return;
    }
    m_isFolder = false;
    if (!m_current)
        loadSingle(path);
    else
        tovana::debugLine(lcCalendar(), u"cached %1"_s.arg(path));
}

void CalendarPictures::loadSingle(const QString& path)
{
    const tovana::Result<QImage> picture = readPicture(path);
    if (!picture) {
        tovana::logLine(lcCalendar(), u"Tovana: Failed loading Cal BG Picture %1 (%2)"_s.arg(path, picture.error()));
        // Clearing the current picture too makes the next load() try the file again.
        m_single.reset();
        m_current.reset();
        return;
    }
    setSingle(*picture);
    tovana::debugLine(lcCalendar(), u"loaded %1 (%2 x %3)"_s.arg(path).arg(picture->width()).arg(picture->height()));
}

void CalendarPictures::setSingle(const QImage& picture)
{
    m_single = picture;
    // QImage shares its pixels between copies, so holding the picture twice does not double the
    // memory.
    m_current = picture;
}

void CalendarPictures::loadMonth(const QString& folder, int month)
{
    // Cleared first, so a month out of range or a failed read leaves nothing to draw instead of
    // the previous month's picture.
    m_current.reset();
    if (month < 1 || month > 12)
        return;
    // Months count from 1 and slots from 0: July (7) uses slot 6.
    std::optional<QImage>& slot = m_months[month - 1];
    if (!slot) {
        const QString name = monthFileName(month);
        const QString path = tovana::Paths::resolveSymlinks(QDir(folder).filePath(name));
        if (tovana::Result<QImage> picture = readPicture(path)) {
            slot = std::move(picture).value();
            tovana::debugLine(lcCalendar(), u"Loaded Cal BG Month %1: %2"_s.arg(month).arg(name));
        } else {
            tovana::logLine(lcCalendar(), u"Missing Cal BG for Month %1: %2"_s.arg(month).arg(name));
        }
    }
    if (slot)
        m_current = slot;
}

void CalendarPictures::release()
{
    for (std::optional<QImage>& slot : m_months)
        slot.reset();
    m_single.reset();
    m_current.reset();
}
