#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>

#include <functional>

class QDBusConnection;
class QDBusMessage;

namespace tovana {

// Who owns a well-known name on a bus (the login manager, UDisks2), asked
// without waiting and followed when the owner changes, so a source can take
// signals from that owner only and another program on the bus cannot pass
// for it. Subscribing by the well-known name itself would make QtDBus look
// the owner up while the caller waits.
class BusNameOwner final : public QObject {
    Q_OBJECT

public:
    // The connection must outlive this object.
    BusNameOwner(QDBusConnection& bus, const QString& name, QObject* parent);

    // Asks for the owner; done runs later on this object's thread with
    // success once it is known, or with why there is none.
    void ask(std::function<void(const Status&)> done);

    // The owner's unique connection name; empty until known or while nobody owns the name.
    QString owner() const { return m_owner; }
    // Whether the message came from the owner.
    bool sent(const QDBusMessage& message) const;

signals:
    // The owner changed (empty: the name was given up).
    void ownerChanged(const QString& owner);

private slots:
    void nameOwnerChanged(const QDBusMessage& message);

private:
    QDBusConnection& m_bus;
    QString m_name;
    QString m_owner;
    bool m_watching = false;
};

// Runs done(status) later on owner's thread, and not once context is gone:
// how the sources answer start() never from inside the call.
void answerLater(QObject* owner, QObject* context, std::function<void(const Status&)> done, const Status& status);

} // namespace tovana
