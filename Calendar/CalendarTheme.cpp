/*
 * Builds the paths that belong to a theme folder, counts its month pictures, checks names and
 * picture data before they are used, and draws the theme's preview. The paths are put together as
 * text without looking at the disk; only the count and the preview read files. The two name checks
 * are layered, the stricter one running the general one first.
 */
#include "CalendarTheme.h"

#include "CalendarPictures.h"

#include "storage/StoredFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace CalendarTheme {

QString monthFileName(int month)
{
    return CalendarPictures::monthFileName(month);
}

QString monthPath(const QString& themeFolder, int month)
{
    return QDir(themeFolder).filePath(monthFileName(month));
}

QString previewFileName(const QString& name)
{
    return name + u"4x3.jpg"_s;
}

QString previewPath(const QString& themeFolder)
{
    // cleanPath() drops a trailing slash, without which fileName() would be empty:
    // "/a/Themes/Blue/" becomes "/a/Themes/Blue", and the preview is "/a/Themes/Blue4x3.jpg".
    const QFileInfo folder(QDir::cleanPath(themeFolder));
    return QDir(folder.path()).filePath(previewFileName(folder.fileName()));
}

QString themePrefsPath(const QString& themeFolder)
{
    return QDir(themeFolder).filePath(u"ThemePrefs.plist"_s);
}

// The result is a count, not a yes or no: used as a condition it is true from the first picture
// on, so completeness needs a comparison with monthCount.
int HasAllThemePicts(const QString& folder)
{
    int count = 0;
    for (int month = 1; month <= monthCount; ++month)
        if (tovana::StoredFile::isRegularFile(monthPath(folder, month)))
            ++count;
    return count;
}

tovana::Status checkFolderName(const QString& name)
{
    if (name.isEmpty())
        return tovana::Status::failure(u"a theme needs a name"_s);
    if (name == u"."_s || name == u".."_s)
        return tovana::Status::failure(u"\"%1\" names no folder of its own"_s.arg(name));
    if (name.contains(u'/'))
        return tovana::Status::failure(u"\"%1\" holds a \"/\""_s.arg(name));
    if (name.contains(QChar(u'\0')))
        return tovana::Status::failure(u"the name holds a NUL character"_s);
    return {};
}

tovana::Status checkServerName(const QString& name)
{
    if (tovana::Status folder = checkFolderName(name); !folder)
        return folder;
    if (name.startsWith(u'.'))
        return tovana::Status::failure(u"\"%1\" begins with \".\""_s.arg(name));
    return {};
}

tovana::Status checkPicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return tovana::Status::failure(u"no data"_s);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The kind comes from the bytes alone: an error page sent as "image/jpeg"
    // is still an error page.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The picture is decoded in full, not just recognised by its header, so data that starts like
    // a picture but yields no image is refused too.
    const QImage picture = reader.read();
    if (picture.isNull())
        return tovana::Status::failure(u"not a picture (%1)"_s.arg(reader.errorString()));
    return {};
}

QImage composePreview(const QString& themeFolder, const QSize& size)
{
    QImage composed(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to full transparency before anything
    // is painted.
    composed.fill(QColor(255, 255, 255, 0));
    QPainter painter(&composed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the area below the strip without keeping its proportions: a size
    // of 200 by 193 gives it 200 by 150. A preview that can't be read is passed over.
    if (const tovana::Result<QImage> preview = CalendarPictures::readPicture(previewPath(themeFolder)))
        painter.drawImage(QRect(0, captionHeight, size.width(), size.height() - captionHeight), *preview);
    painter.setPen(Qt::black);
    // A path is long and has few blanks: it breaks between its words where
    // it can, and anywhere where it must.
    QTextOption layout(Qt::AlignLeft | Qt::AlignTop);
    layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Drawn after the picture and over the full size, so a path too long for the strip runs on
    // across the picture.
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)), u"Using theme at:\n%1"_s.arg(themeFolder), layout);
    return composed;
}

} // namespace CalendarTheme
