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

// None without a graphical session (a command-line program).
QClipboard* applicationClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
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
        data->setText(text);
        clipboard->setMimeData(data, QClipboard::Clipboard);
    }

    std::optional<QString> text() const override
    {
        const QClipboard* clipboard = applicationClipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }
};

} // namespace

Clipboard& Clipboard::system()
{
    static ApplicationClipboard clipboard;
    return clipboard;
}

} // namespace tovana
