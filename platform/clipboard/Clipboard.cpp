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

class ApplicationClipboard final : public Clipboard {
public:
    void setText(const QString& text) override
    {
        QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
            ? QGuiApplication::clipboard()
            : nullptr;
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
};

} // namespace

Clipboard& Clipboard::system()
{
    static ApplicationClipboard clipboard;
    return clipboard;
}

} // namespace tovana
