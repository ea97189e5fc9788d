/*
 * Gives the program one clipboard object that passes each call on to Qt's clipboard.
 * applicationClipboard() decides whether there is one at all, and both reading methods share
 * plainText(), differing only in the mode they ask for. Without a graphical application, reading
 * gives an empty text and copying only writes a log line.
 */
#include "clipboard/Clipboard.h"

#include "log/Log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcClipboard, "tovana.clipboard")

} // namespace

namespace tovana {

namespace {

QClipboard* applicationClipboard()
{
    // The cast fails for a console application and when no application object exists, and both
    // give null.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QString plainText(QClipboard::Mode mode)
{
    QClipboard* clipboard = applicationClipboard();
    if (!clipboard || (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return {};
    const QMimeData* data = clipboard->mimeData(mode);
    return data && data->hasText() ? data->text() : QString();
}

class ApplicationClipboard final : public Clipboard {
public:
    void setText(const QString& text) override
    {
        QClipboard* clipboard = applicationClipboard();
        if (!clipboard) {
            logLine(lcClipboard(), u"Nothing copied: no graphical session"_s);
            return;
        }
        // Plain text and nothing else, so no program pastes it as anything
        // richer than what was copied.
        auto* data = new QMimeData;
        // setMimeData() takes ownership of data, so it must not be deleted here.
        data->setText(text);
        clipboard->setMimeData(data, QClipboard::Clipboard);
    }

    QString text() const override { return plainText(QClipboard::Clipboard); }
    QString selectionText() const override { return plainText(QClipboard::Selection); }
};

} // namespace

Clipboard& Clipboard::system()
{
    // Built on the first call and shared by all callers. It holds no QClipboard, which is looked
    // up anew for each request.
    static ApplicationClipboard clipboard;
    return clipboard;
}

} // namespace tovana
