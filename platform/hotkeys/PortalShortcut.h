#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

class QDBusArgument;

namespace tovana {

// A shortcut as the desktop portal's GlobalShortcuts methods and answers
// carry it, (sa{sv}): its id and properties ("description",
// "preferred_trigger", "trigger_description").
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// Registers PortalShortcut and lists of them with QtDBus; safe to call again.
void registerPortalShortcutType();

} // namespace tovana

Q_DECLARE_METATYPE(tovana::PortalShortcut)
