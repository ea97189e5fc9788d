#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <utility>

// Asynchronous calls on the bus, as the status items, their register and the
// bar's host of them make them.
namespace tovana::statusNotifier {

// A call of the bus itself (RequestName, GetNameOwner, ...).
inline QDBusMessage busDaemonCall(const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return call;
}

// Sends message and runs done(reply) from the event loop once the reply (or
// an error) is in, unless context is gone by then.
template <typename Done>
void whenAnswered(const QDBusConnection& connection, const QDBusMessage& message, QObject* context, Done done)
{
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

// Fetches something again each time it is asked to, without a burst of
// notices turning into a burst of calls: the fetch starts from the event
// loop, once however often it was asked before, and runs once more after
// its answer when asked again meanwhile. fetch starts one and calls the
// function it is given once that one is answered.
class CoalescedFetch {
public:
    using Fetch = std::function<void(std::function<void()> answered)>;

    CoalescedFetch(QObject& context, Fetch fetch) : m_context(context), m_fetch(std::move(fetch)) {}

    void request()
    {
        if (m_queued)
            return;
        m_queued = true;
        QTimer::singleShot(0, &m_context, [this] {
            m_queued = false;
            start();
        });
    }

private:
    void start()
    {
        if (m_fetching) {
            m_again = true;
            return;
        }
        m_fetching = true;
        m_fetch([this] {
            m_fetching = false;
            if (std::exchange(m_again, false))
                start();
        });
    }

    QObject& m_context;
    Fetch m_fetch;
    bool m_queued = false;
    bool m_fetching = false;
    bool m_again = false;
};

} // namespace tovana::statusNotifier
