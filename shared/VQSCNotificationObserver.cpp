/*
 * Pairs a guarded object pointer with a callable and runs the callable only while the object
 * exists.
 */
#include "VQSCNotificationObserver.h"

std::shared_ptr<VQSCNotificationObserver> VQSCNotificationObserver::notificationObserverWithObject(
    QObject* object, Selector selector)
{
    return std::make_shared<VQSCNotificationObserver>(object, std::move(selector));
}

VQSCNotificationObserver::VQSCNotificationObserver(QObject* object, Selector selector)
    : m_observer(object), m_selector(std::move(selector))
{
}

void VQSCNotificationObserver::notify(const tovana::Notification& notification) const
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (m_observer && m_selector)
        m_selector(notification);
}
