/*
 * Detects the GUI thread and turns a waiting call made there into a failed Status.
 */
#include "core/GuiThread.h"

#include "core/CoreLog.h"

#include <QGuiApplication>
#include <QThread>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCore, "tovana.core")

namespace tovana {

bool onGuiThread()
{
    // The cast gives null without an application object or with a plain QCoreApplication, so
    // neither has a GUI thread.
    const auto* gui = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    return gui && QThread::currentThread() == gui->thread();
}

Status refuseOnGuiThread(const char* function)
{
    if (!onGuiThread())
        return {};
    const QString reason = u"%1 waits and is not called on the GUI thread"_s.arg(QString::fromLatin1(function));
    // Logged before the assertion, which may end the process.
    qCWarning(lcCore).noquote() << u"Refused: "_s + reason;
    Q_ASSERT_X(false, function, "a call that waits was made on the GUI thread");
    return Status::failure(reason);
}

} // namespace tovana
