#pragma once

#include "hotkeys/HotKeyCenter.h"
#include "hotkeys/HotKeyRegistration.h"

#include <QHash>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class QDBusConnection;
class QDBusMessage;

namespace tovana {

// Global hot keys on a Wayland desktop, through the desktop portal's
// org.freedesktop.portal.GlobalShortcuts interface on the given (session)
// bus. Each name is a shortcut of one portal session, its combination the
// preferred trigger; the desktop may ask the user first and may bind
// another trigger, or none.
//
// Nothing here waits for the bus, so the portal answers after
// registerHotKey() has returned: until it has, a registration is accepted
// and kept. When the portal turns out to offer no global shortcuts, or
// refuses a shortcut, the registration is dropped and the refusal logged,
// with its reason; once the portal is known to be missing, registrations
// are refused at once. Only signals of the portal's own connection count.
class PortalHotKeyCenter final : public QObject, public HotKeyCenter {
    Q_OBJECT

public:
    explicit PortalHotKeyCenter(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalHotKeyCenter() override;

    Status registerHotKey(const QString& name, KeyCombination combination, QObject* context,
                          Action action) override;
    // The portal cannot unbind one shortcut: its presses are ignored from now on.
    void unregisterHotKey(const QString& name) override;

private slots:
    void requestAnswered(const QDBusMessage& message);
    void activated(const QDBusMessage& message);

private:
    enum class State { Asking, Ready, Unavailable };
    // A portal request's outcome: the results, or why there are none.
    using Answered = std::function<void(const Result<QVariantMap>&)>;

    void request(const QString& method, QList<QVariant> arguments, Answered answered);
    void becomeUnavailable(const QString& reason);
    void bindSoon();
    void bind();
    // Drops the registration of name if it still holds combination.
    void drop(const QString& name, KeyCombination combination, const QString& reason);

    std::unique_ptr<QDBusConnection> m_bus;
    State m_state = State::Asking;
    QString m_unavailable; // why, once Unavailable
    QString m_portal;      // the portal's unique connection name
    QString m_session;     // the session's object path, once Ready
    QHash<QString, HotKeyRegistration> m_registrations;
    // What the portal has bound, by name: it keeps a shortcut bound after
    // unregisterHotKey(), so registering it again asks nothing.
    QHash<QString, KeyCombination> m_bound;
    QHash<QString, Answered> m_requests; // by request object path
    int m_tokens = 0;
    bool m_bindQueued = false;
};

} // namespace tovana
