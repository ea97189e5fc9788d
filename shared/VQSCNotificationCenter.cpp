/*
 * Filters the change reports of a network source through one anchored pattern and passes each
 * matching key on as a notification. Records are kept per key name, with a reserved name for
 * observers of everything. A change runs from keysChanged through postNotification to each
 * record's notify, which skips observers that have been destroyed.
 */
#include "VQSCNotificationCenter.h"

#include "SharedLog.h"
#include "network/NetworkChangeSource.h"

using namespace Qt::StringLiterals;

const QString VQSCNotificationCenterAnyNotification = u"VQSCNotificationCenterAnyNotification"_s;

VQSCNotificationCenter::VQSCNotificationCenter(const QString& pattern, tovana::NetworkChangeSource& source,
                                               QObject* parent)
    : QObject(parent), m_dynStore(&source)
{
    // The connection and the pattern are both in place before start, so a change reported as soon
    // as the source runs is already handled.
    connect(m_dynStore, &tovana::NetworkChangeSource::keysChanged, this, &VQSCNotificationCenter::keysChanged);
    setupKeyList(pattern);
    const tovana::Status started = m_dynStore->start();
    if (!started)
        tovana::logLine(lcShared(), u"Network changes will not be noticed: %1"_s.arg(started.error()));
}

VQSCNotificationCenter::~VQSCNotificationCenter() = default;

tovana::NetworkChangeSource* VQSCNotificationCenter::getDynStoreRef() const
{
    return m_dynStore;
}

tovana::Status VQSCNotificationCenter::addObserver(QObject* observer, VQSCNotificationObserver::Selector selector,
                                                   const QString& name)
{
    if (!observer || !selector) {
        const QString reason = !observer ? u"Observer cannot be nil"_s : u"Selector cannot be nil"_s;
        tovana::logLine(lcShared(), reason);
        return tovana::Status::failure(reason);
    }
    // Registering with the reserved name and registering with an empty name end up in the same
    // list.
    const QString key = name.isEmpty() ? VQSCNotificationCenterAnyNotification : name;
    m_observersForKeys[key].push_back(
        VQSCNotificationObserver::notificationObserverWithObject(observer, std::move(selector)));
    return {};
}

tovana::Status VQSCNotificationCenter::postNotification(const QString& key)
{
    if (key.isEmpty()) {
        const QString reason = u"Notification name cannot be nil"_s;
        tovana::logLine(lcShared(), reason);
        return tovana::Status::failure(reason);
    }
    // A copy, so an observer that registers during delivery neither
    // invalidates the walk nor hears this notification.
    std::vector<std::shared_ptr<VQSCNotificationObserver>> records =
        m_observersForKeys.value(VQSCNotificationCenterAnyNotification);
    // Posting the reserved name itself must not add its list a second time, or those observers
    // would be called twice. Otherwise the every-key records run first, then the key's own, each
    // group in order of registration.
    if (key != VQSCNotificationCenterAnyNotification) {
        const auto forKey = m_observersForKeys.value(key);
        records.insert(records.end(), forKey.begin(), forKey.end());
    }
    const tovana::Notification notification{key, {}, {}};
    for (const auto& record : records)
        record->notify(notification);
    return {};
}

void VQSCNotificationCenter::keysChanged(const QStringList& keys)
{
    if (!m_pattern.isValid())
        return;
    for (const QString& key : keys) {
        if (m_pattern.match(key).hasMatch())
            postNotification(key);
    }
}

void VQSCNotificationCenter::setupKeyList(const QString& pattern)
{
    // Anchoring makes the pattern cover the whole key: "State:/Network" alone does not match
    // "State:/Network/Global".
    m_pattern = QRegularExpression(QRegularExpression::anchoredPattern(pattern));
    if (!m_pattern.isValid()) {
        tovana::logLine(lcShared(), u"Bad network key pattern %1: %2"_s.arg(pattern, m_pattern.errorString()));
        return;
    }
    // Listing the current keys serves only the log, so the source is not asked for them unless
    // debugging is on.
    if (tovana::debugEnabled() && m_dynStore) {
        const QStringList matching = m_dynStore->currentKeys().filter(m_pattern);
        tovana::logLine(lcShared(), u"%1 = (%2)"_s.arg(pattern, matching.join(u", "_s)));
    }
}
