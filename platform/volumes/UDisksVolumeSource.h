#pragma once

#include "notify/BusNameOwner.h"
#include "volumes/VolumeSource.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>

class QDBusConnection;
class QDBusMessage;

namespace tovana {

// Volumes from UDisks2 (org.freedesktop.UDisks2) on the given bus, normally
// the system bus: its object manager lists the block devices with their file
// systems, mount points, labels, hints and drives, and announces objects and
// interfaces that come and go and mount points that change.
//
// Nothing here waits for the bus: the owner of UDisks2's name and its objects
// are asked for without blocking, and only signals that owner sends count,
// so another program on the bus cannot pass for UDisks2; a UDisks2 that
// restarts is followed.
//
// A block device marked HintIgnore is never listed. One marked HintSystem is
// an internal volume, not removable whatever its drive says; otherwise a
// volume is removable when its drive is, or its drive's medium is.
class UDisksVolumeSource final : public VolumeSource {
    Q_OBJECT

public:
    // Properties by interface name, and those by object path: the object
    // manager's a{oa{sa{sv}}}, with MountPoints as a QByteArrayList.
    using Interfaces = QMap<QString, QVariantMap>;
    using Objects = QMap<QString, Interfaces>;

    explicit UDisksVolumeSource(QObject* parent = nullptr);
    UDisksVolumeSource(const QDBusConnection& bus, QObject* parent);
    ~UDisksVolumeSource() override;

    // Fails when the bus is not connected or UDisks2 is not on it.
    void start(QObject* context, StartHandler done) override;
    VolumeList volumes() const override { return m_volumes; }

    // The volumes these objects describe, one per mount point, in the
    // order of the objects' paths. Values of the wrong type are ignored.
    static VolumeList volumesOf(const Objects& objects);

private slots:
    void interfacesAdded(const QDBusMessage& message);
    void interfacesRemoved(const QDBusMessage& message);
    void propertiesChanged(const QDBusMessage& message);

private:
    void ownerChanged(const QString& owner);
    void askForObjects(std::function<void(const Status&)> answered);
    // Works out the volumes again and announces the difference.
    void update();

    std::unique_ptr<QDBusConnection> m_bus;
    BusNameOwner* m_udisks;
    bool m_subscribed = false;
    bool m_started = false;
    Objects m_objects;
    VolumeList m_volumes;
};

} // namespace tovana
