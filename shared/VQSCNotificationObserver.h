#pragma once

#include "notify/Notification.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// One registration with a VQSCNotificationCenter: the object to call and the
// operation to perform on it. The record guards its object instead of owning
// it, so an observer destroyed before the centre is simply no longer called.
class VQSCNotificationObserver {
public:
    using Selector = std::function<void(const tovana::Notification&)>;

    static std::shared_ptr<VQSCNotificationObserver> notificationObserverWithObject(QObject* object,
                                                                                    Selector selector);

    VQSCNotificationObserver(QObject* object, Selector selector);

    // Performs the operation with the notification, unless the object is gone.
    void notify(const tovana::Notification& notification) const;

    QObject* observer() const { return m_observer.data(); }

private:
    QPointer<QObject> m_observer;
    Selector m_selector;
};
