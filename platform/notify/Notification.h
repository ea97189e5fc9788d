#pragma once

#include "notify/NotificationObject.h"

#include <QString>
#include <QVariant>

namespace tovana {

// One delivered notification, from the local or the distributed centre, so a
// handler can observe the same name on both.
struct Notification {
    QString name;
    NotificationObject object;
    // Invalid when the poster sent none. Distributed notifications carry a
    // QVariantMap (a property-list dictionary) or nothing; local ones may carry
    // any value, usually a QVariantMap.
    QVariant userInfo;
};

} // namespace tovana
