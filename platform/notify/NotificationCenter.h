#pragma once

#include "notify/Notification.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace tovana {

// The notification centre of one process: post() calls, before it returns,
// every observer whose registration matches, in the order they registered.
//
// A registration matches when its name equals the posted name (an empty name
// observes every name) and its object filter equals the posted object (a
// filter of "nothing" accepts any object).
//
// Observers are registered for an owner QObject; the centre never owns or
// touches the owner, it only forgets the owner's registrations when the owner
// is destroyed. During one post():
//  - a registration removed (or whose owner is destroyed) before its turn is
//    not called;
//  - a registration added is not called; it hears the next post;
//  - a handler may post again: the inner notification is delivered in full
//    before the outer one goes on to its next observer.
//
// The centre belongs to the thread it lives on (the main thread for the
// process's centre) and must be used only there.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const Notification&)>;

    explicit NotificationCenter(QObject* parent = nullptr);
    ~NotificationCenter() override;

    // The process's centre, created on first use. For main() and the plug-in
    // factories, which hand it on; nothing else asks for it, and tests make
    // centres of their own.
    static NotificationCenter& system();

    // An empty name observes every name. owner and handler must be set: a
    // missing one is a programming error (asserted, logged and ignored).
    void addObserver(QObject* owner, const QString& name, Handler handler,
                     const NotificationObject& object = {});

    // Every registration of owner.
    void removeObserver(const QObject* owner);
    // The registrations of owner for exactly this name (an empty name removes
    // the owner's every-name registrations only).
    void removeObserver(const QObject* owner, const QString& name);

    // A notification without a name is refused with a log line.
    void post(const QString& name, const NotificationObject& object = {}, const QVariant& userInfo = {});
    void post(const Notification& notification);

private:
    struct Registration;
    void forgetOwnerIfUnused(const QObject* owner);

    std::vector<std::shared_ptr<Registration>> m_registrations;
    QHash<const QObject*, QMetaObject::Connection> m_ownerWatches;
};

} // namespace tovana
