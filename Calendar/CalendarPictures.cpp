#include "CalendarPictures.h"

#include "CalendarLog.h"

#include "core/LocalFileRead.h"
#include "paths/Paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

tovana::Result<QImage> CalendarPictures::readPicture(const QString& path)
{
    const tovana::LocalFileRead file = tovana::readLocalFile(path, maxPictureBytes);
    if (file.outcome == tovana::LocalFileRead::Outcome::Missing)
        return tovana::Result<QImage>::failure(u"no such file"_s);
    if (!file.ok())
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
        calendarlog::debugLine(u"Tovana: No image for calendar"_s);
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
        calendarlog::debugLine(u"cached %1"_s.arg(path));
}

void CalendarPictures::loadSingle(const QString& path)
{
    const tovana::Result<QImage> picture = readPicture(path);
    if (!picture) {
        calendarlog::logLine(u"Tovana: Failed loading Cal BG Picture %1 (%2)"_s.arg(path, picture.error()));
        m_single.reset();
        m_current.reset();
        return;
    }
    setSingle(*picture);
    calendarlog::debugLine(u"loaded %1 (%2 x %3)"_s.arg(path).arg(picture->width()).arg(picture->height()));
}

void CalendarPictures::setSingle(const QImage& picture)
{
    m_single = picture;
    m_current = picture;
}

void CalendarPictures::loadMonth(const QString& folder, int month)
{
    m_current.reset();
    if (month < 1 || month > 12)
        return;
    std::optional<QImage>& slot = m_months[month - 1];
    if (!slot) {
        const QString name = monthFileName(month);
        const QString path = tovana::Paths::resolveSymlinks(QDir(folder).filePath(name));
        if (tovana::Result<QImage> picture = readPicture(path)) {
            slot = std::move(picture).value();
            calendarlog::debugLine(u"Loaded Cal BG Month %1: %2"_s.arg(month).arg(name));
        } else {
            calendarlog::logLine(u"Missing Cal BG for Month %1: %2"_s.arg(month).arg(name));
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
