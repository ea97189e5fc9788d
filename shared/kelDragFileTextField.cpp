#include "kelDragFileTextField.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

QList<QUrl> urlsOf(const QMimeData* data) { return data && data->hasUrls() ? data->urls() : QList<QUrl>(); }

} // namespace

kelDragFileTextField::kelDragFileTextField(QWidget* parent) : QLineEdit(parent)
{
    setAcceptDrops(true);
}

std::optional<QString> kelDragFileTextField::droppedText(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return std::nullopt;
    const QUrl& first = urls.constFirst();
    const QString scheme = first.scheme().toLower();
    if (scheme == u"file"_s) {
        // Only this machine's files: "file:///a" and "file://localhost/a".
        const QString host = first.host().toLower();
        if (!host.isEmpty() && host != u"localhost"_s)
            return std::nullopt;
        const QString path = first.toLocalFile();
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }
    if ((scheme == u"http"_s || scheme == u"https"_s) && !first.host().isEmpty())
        return first.toString();
    return std::nullopt;
}

bool kelDragFileTextField::performDragOperation(const QMimeData* data)
{
    const std::optional<QString> text = droppedText(urlsOf(data));
    if (!text)
        return false;
    setText(*text);
    emit addressDropped(this);
    return true;
}

void kelDragFileTextField::showHover(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    setReadOnly(hovering);
    if (hovering) {
        m_restingPalette = palette();
        QPalette grey = m_restingPalette;
        grey.setColor(QPalette::Base, QColor(Qt::lightGray));
        setPalette(grey);
    } else {
        setPalette(m_restingPalette);
    }
    update();
}

void kelDragFileTextField::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this || !droppedText(urlsOf(event->mimeData()))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    showHover(true);
}

void kelDragFileTextField::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this || !droppedText(urlsOf(event->mimeData()))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void kelDragFileTextField::dragLeaveEvent(QDragLeaveEvent* event)
{
    showHover(false);
    event->accept();
}

void kelDragFileTextField::dropEvent(QDropEvent* event)
{
    const bool taken = event->source() != this && performDragOperation(event->mimeData());
    showHover(false);
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
