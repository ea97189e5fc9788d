#include "hotkeys/HotKeyCenter.h"

#include "hotkeys/HotKeyRegistration.h"
#include "hotkeys/HotKeysLog.h"
#include "hotkeys/KeyCodeTable.h"
#include "hotkeys/PortalHotKeyCenter.h"
#include "hotkeys/XcbHotKeyCenter.h"
#include "log/Log.h"

#include <QDBusConnection>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHotKeys, "tovana.hotkeys")

namespace tovana {

namespace {

// A desktop with no global keys at all: every registration is refused with
// the reason, so callers take their refused-grab path.
class UnavailableHotKeyCenter final : public HotKeyCenter {
public:
    explicit UnavailableHotKeyCenter(QString reason) : m_reason(std::move(reason)) {}

    Status registerHotKey(const QString& name, KeyCombination combination, QObject*, Action) override
    {
        return refuseHotKey(name, combination, m_reason);
    }
    void unregisterHotKey(const QString&) override {}

private:
    QString m_reason;
};

HotKeyCenter* makeSystemCenter()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return new UnavailableHotKeyCenter(u"there is no graphical session"_s);
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb") {
        if (std::unique_ptr<XcbHotKeyCenter> center = XcbHotKeyCenter::create())
            return center.release();
        return new UnavailableHotKeyCenter(u"the X11 connection cannot be reached"_s);
    }
    if (platform.startsWith(u"wayland"))
        return new PortalHotKeyCenter(QDBusConnection::sessionBus());
    return new UnavailableHotKeyCenter(u"the \"%1\" display has no global hot keys"_s.arg(platform));
}

} // namespace

void HotKeyRegistration::fire() const
{
    if (hadContext && !context)
        return;
    // Posted to the context, so the call is dropped if it goes first.
    QObject* receiver = hadContext ? context.data() : QCoreApplication::instance();
    QMetaObject::invokeMethod(receiver, action, Qt::QueuedConnection);
}

Status refuseHotKey(const QString& name, KeyCombination combination, const QString& reason)
{
    logLine(lcHotKeys(),
            u"The hot key \"%1\" (%2) is refused: %3"_s.arg(name, describeKeyCombination(combination), reason));
    return Status::failure(reason);
}

HotKeyCenter& HotKeyCenter::system()
{
    // Lives as long as the process: the registrations end with its display
    // connection.
    static HotKeyCenter* const center = makeSystemCenter();
    return *center;
}

} // namespace tovana
