/*
 * Lets a line edit take a dragged file or web address as its whole text. Enter, move and drop all
 * judge the data through urlsOf and droppedText, which looks at the first address only. Between an
 * accepted enter and the following leave or drop, showHover keeps the field grey and read-only.
 */
#include "kelDragFileTextField.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

// The addresses of a text/uri-list, in order: one a line, lines that begin
// with "#" being comments.
QList<QUrl> urlsOf(const QMimeData* data)
{
    QList<QUrl> urls;
    if (!data)
        return urls;
    if (!data->hasFormat(u"text/uri-list"_s))
        return data->hasUrls() ? data->urls() : urls;
    for (const QByteArray& raw : data->data(u"text/uri-list"_s).split('\n')) {
        // Trimming also removes the carriage return that ends each line of a uri-list.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // A malformed line is still added, as an invalid address without a scheme; if it comes
        // first, droppedText refuses the drop.
        urls << QUrl::fromEncoded(line, QUrl::StrictMode);
    }
    return urls;
}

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
        QUrl local = first;
        local.setHost(QString());
        const QString path = local.toLocalFile();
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
    // Emitted after the text is set, so listeners read the new address.
    emit addressDropped(this);
    return true;
}

void kelDragFileTextField::showHover(bool hovering)
{
    // A second call with true would otherwise store the grey palette as the resting one.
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
    // The same test as on entering, since each move is answered anew.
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
    // Needed whether or not the drop was taken: no leave event follows a drop, and the field would
    // stay grey and read-only.
    showHover(false);
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
