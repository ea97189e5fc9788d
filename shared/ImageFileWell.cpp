/*
 * Shows the image behind a local file address and takes a dropped file as the new address.
 * setURL() only stores the address and asks for a repaint; paintEvent() then calls picture(),
 * which reads the file and keeps the decoded image for later repaints. A drop sets the address
 * before activated() goes out, so a listener already finds the new one in url().
 */
#include "ImageFileWell.h"

#include "SharedLog.h"

#include "storage/StoredFile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// The limit applies to the file's bytes, not to the size of the decoded image.
constexpr qsizetype maxPictureBytes = 64 * 1024 * 1024;

// The first dropped address when it is a local file name.
QUrl firstFile(const QList<QUrl>& urls)
{
    // Only the first entry counts: a web address followed by a local file is refused.
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return {};
    return urls.constFirst();
}

QList<QUrl> urlsOf(const QMimeData* data)
{
    return data && data->hasUrls() ? data->urls() : QList<QUrl>();
}

} // namespace

ImageFileWell::ImageFileWell(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAcceptDrops(true);
    setMinimumSize(32, 32);
}

void ImageFileWell::setURL(const QUrl& url)
{
    if (url == m_url)
        return;
    m_url = url;
    update();
}

void ImageFileWell::setPlaceholderText(const QString& text)
{
    m_placeholder = text;
    update();
}

const QImage* ImageFileWell::picture()
{
    if (!m_url.isLocalFile())
        return nullptr;
    const QString path = m_url.toLocalFile();
    const QFileInfo info(path);
    // The image read earlier is kept, so a file that comes back with the same time and size is not
    // read again.
    if (!info.exists())
        return nullptr;
    // The file's state is recorded before the read, so a file that fails to load is neither read
    // nor logged again on each repaint until its path, time or size changes.
    if (path != m_picturePath || info.lastModified() != m_pictureModified || info.size() != m_pictureSize) {
        m_picturePath = path;
        m_pictureModified = info.lastModified();
        m_pictureSize = info.size();
        const tovana::StoredFile::Read file = tovana::StoredFile::read(path, maxPictureBytes);
        // A file that vanished after the exists() check is not worth a log line.
        if (file.state != tovana::StoredFile::State::Good && file.state != tovana::StoredFile::State::Missing)
            tovana::logLine(lcShared(), u"The well shows no picture: %1"_s.arg(file.reason));
        m_picture = file.state == tovana::StoredFile::State::Good ? QImage::fromData(file.bytes) : QImage();
    }
    return m_picture.isNull() ? nullptr : &m_picture;
}

void ImageFileWell::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const QImage* image = picture();
    if (!image) {
        if (!m_placeholder.isEmpty()) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
        }
        return;
    }
    const QRectF area = contentsRect().adjusted(2, 2, -2, -2);
    QSizeF size = QSizeF(image->size());
    size.scale(area.size(), Qt::KeepAspectRatio);
    // Centres the scaled picture: a 200 by 200 image in a 100 by 50 area becomes 50 by 50, set 25
    // from the left.
    const QRectF target(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
                        size.width(), size.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *image);
}

void ImageFileWell::dragEnterEvent(QDragEnterEvent* event)
{
    if (!firstFile(urlsOf(event->mimeData())).isEmpty())
        event->acceptProposedAction();
}

void ImageFileWell::dropEvent(QDropEvent* event)
{
    if (performDragOperation(urlsOf(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool ImageFileWell::performDragOperation(const QList<QUrl>& urls)
{
    const QUrl file = firstFile(urls);
    if (file.isEmpty())
        return false;
    setURL(file);
    // Dropping the same file again sends the signal too, though setURL() then changes nothing.
    if (!m_url.isEmpty())
        emit activated();
    return true;
}
