#include "notify/NotificationCenter.h"

#include "notify/NotifyLog.h"

#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNotify, "tovana.notify")

namespace tovana {

struct NotificationCenter::Registration {
    const QObject* owner;
    QString name;
    NotificationObject object;
    Handler handler;
    // Set when the registration is dropped, so that a delivery already under
    // way, which holds its own list of the registrations due, skips it.
    bool removed = false;

    bool matches(const Notification& n) const
    {
        return (name.isEmpty() || name == n.name) && (object.isNone() || object == n.object);
    }
};

NotificationCenter::NotificationCenter(QObject* parent) : QObject(parent) {}

NotificationCenter::~NotificationCenter()
{
    for (const auto& watch : std::as_const(m_ownerWatches))
        disconnect(watch);
}

NotificationCenter& NotificationCenter::system()
{
    static NotificationCenter centre;
    return centre;
}

void NotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler,
                                     const NotificationObject& object)
{
    Q_ASSERT(owner && handler);
    if (!owner || !handler) {
        qCWarning(lcNotify).noquote() << u"observer for \"%1\" without an owner or a handler, ignored"_s.arg(name);
        return;
    }
    Q_ASSERT(QThread::currentThread() == thread());
    auto registration = std::make_shared<Registration>();
    registration->owner = owner;
    registration->name = name;
    registration->object = object;
    registration->handler = std::move(handler);
    m_registrations.push_back(std::move(registration));

    if (!m_ownerWatches.contains(owner)) {
        // The owner is half gone when destroyed() fires: only its address is used.
        m_ownerWatches.insert(owner, connect(owner, &QObject::destroyed, this,
                                             [this, owner] { removeObserver(owner); }));
    }
}

void NotificationCenter::removeObserver(const QObject* owner)
{
    for (const auto& r : m_registrations) {
        if (r->owner == owner)
            r->removed = true;
    }
    std::erase_if(m_registrations, [](const auto& r) { return r->removed; });
    forgetOwnerIfUnused(owner);
}

void NotificationCenter::removeObserver(const QObject* owner, const QString& name)
{
    for (const auto& r : m_registrations) {
        if (r->owner == owner && r->name == name)
            r->removed = true;
    }
    std::erase_if(m_registrations, [](const auto& r) { return r->removed; });
    forgetOwnerIfUnused(owner);
}

void NotificationCenter::forgetOwnerIfUnused(const QObject* owner)
{
    const bool used = std::any_of(m_registrations.begin(), m_registrations.end(),
                                  [owner](const auto& r) { return r->owner == owner; });
    if (!used) {
        auto it = m_ownerWatches.find(owner);
        if (it != m_ownerWatches.end()) {
            disconnect(*it);
            m_ownerWatches.erase(it);
        }
    }
}

void NotificationCenter::post(const QString& name, const NotificationObject& object, const QVariant& userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification)
{
    if (notification.name.isEmpty()) {
        qCWarning(lcNotify) << "notification without a name, not posted";
        return;
    }
    Q_ASSERT(QThread::currentThread() == thread());
    // A copy: a handler may destroy whatever the caller's notification lives in.
    const Notification n = notification;
    // The registrations due are fixed before the first call; handlers that
    // register or remove observers change the list, not this delivery's
    // order. The shared pointers keep a handler alive while it runs, even if
    // it removes its own registration.
    std::vector<std::shared_ptr<Registration>> due;
    for (const auto& r : m_registrations) {
        if (r->matches(n))
            due.push_back(r);
    }
    for (const auto& r : due) {
        if (!r->removed)
            r->handler(n);
    }
}

} // namespace tovana

#include "moc_NotificationCenter.cpp"
