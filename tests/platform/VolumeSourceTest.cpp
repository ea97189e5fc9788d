/*
 * Checks how mounted volumes are found and followed, from the kernel's mount table and from
 * UDisks2 over D-Bus, and how one source stands in for another. Parsing is tested on fixed input,
 * without files or a bus. The live tests follow one path: start the source, wait in the event loop
 * for its status, connect to its signals, change what it watches and compare the events. The
 * signals are connected after the start, so volumes present from the beginning are read from the
 * list and do not appear as events.
 */
#include "volumes/FakeVolumeSource.h"
#include "volumes/FallbackVolumeSource.h"
#include "volumes/MountTable.h"
#include "volumes/MountTableVolumeSource.h"
#include "volumes/UDisksVolumeSource.h"
#include "time/VirtualClock.h"

#include "LogCapture.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using tovana::Volume;
using tovana::VolumeList;

using InterfaceMap = QMap<QString, QVariantMap>;
using ObjectMap = QMap<QDBusObjectPath, InterfaceMap>;
// The aliases are needed because a comma inside a template type would split the macro's argument.
// The declarations stand outside the namespaces since the macro specialises a Qt template.
Q_DECLARE_METATYPE(InterfaceMap)
Q_DECLARE_METATYPE(ObjectMap)

namespace {

// Ends each line with a newline, the last one too, as in the kernel's own table.
QByteArray mountInfo(const QList<QByteArray>& lines)
{
    QByteArray table;
    for (const QByteArray& line : lines)
        table += line + '\n';
    return table;
}

// Goes through the cases in one table, and the expected list keeps the table's order. Left out are
// the pseudo file systems, the squashfs image, /boot/efi and the damaged line, which does not stop
// the lines after it from being read. The second /home is dropped as a duplicate.
TEST(MountTable, ListsDiskFileSystemsAndHidesTheSystemsOwnAndPseudoOnes)
{
    // The number of optional fields before the lone "-" varies, from none to one such as
    // "shared:1", so the file system type has to be found from the separator and not by a fixed
    // position. The kernel writes a space in a path as \040, the octal code of 32.
    const QByteArray table = mountInfo({
        "22 1 0:21 / /proc rw,nosuid - proc proc rw",
        "25 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw",
        "26 25 8:2 / /boot/efi rw - vfat /dev/sda2 rw",
        "27 25 0:24 / /run rw - tmpfs tmpfs rw",
        "28 25 8:17 / /media/ann/USB\\040STICK rw,nosuid shared:5 - vfat /dev/sdb1 rw",
        "29 25 8:33 / /run/media/ann/PLAYER rw - vfat /dev/sdc1 rw",
        "30 25 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro",
        "31 25 8:3 / /home rw master:2 - ext4 /dev/sda3 rw",
        "damaged line",
        "32 25 8:3 / /home rw - ext4 /dev/sda3 rw",
    });
    // The name is the last part of the path, except for the root, which has none and keeps "/".
    // The flag is true for the volumes below /media and /run/media.
    const VolumeList expected{
        {u"/"_s, u"/"_s, false},
        {u"/media/ann/USB STICK"_s, u"USB STICK"_s, true},
        {u"/run/media/ann/PLAYER"_s, u"PLAYER"_s, true},
        {u"/home"_s, u"home"_s, false},
    };
    EXPECT_EQ(tovana::MountTable::parse(table), expected);
}

TEST(MountTableVolumeSource, AnnouncesWhatTheTableGainsAndLosesOnItsClock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mountinfo"_s);
    // The file object closes at the end of the call, which flushes the bytes before the source
    // reads them. The lambda returns nothing because ASSERT_TRUE leaves with a plain return.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write(mountInfo({"25 1 8:1 / / rw - ext4 /dev/sda1 rw", "28 25 8:17 / /media/a rw - vfat /dev/sdb1 rw"}));
    tovana::VirtualClock clock;
    // Reads the table again every two seconds of the virtual clock. The real time spent in
    // qWaitFor does not count, so no reading can slip in between.
    tovana::MountTableVolumeSource source(clock, path, std::chrono::seconds(2), nullptr);
    QObject context;
    std::optional<tovana::Status> started;
    source.start(&context, [&](const tovana::Status& status) { started = status; });
    EXPECT_FALSE(started) << "answered from inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }));
    ASSERT_TRUE(started->ok());
    EXPECT_EQ(source.volumes().size(), 2);

    QStringList events;
    QObject::connect(&source, &tovana::VolumeSource::mounted, &context,
                     [&](const Volume& volume) { events << u"mounted "_s + volume.path; });
    QObject::connect(&source, &tovana::VolumeSource::unmounted, &context,
                     [&](const QString& gone) { events << u"unmounted "_s + gone; });
    // One volume goes, one comes and the root stays, which must bring no event.
    write(mountInfo({"25 1 8:1 / / rw - ext4 /dev/sda1 rw", "29 25 8:33 / /media/b rw - vfat /dev/sdc1 rw"}));
    // One millisecond short of the interval nothing may be reported. The next millisecond brings
    // both changes from a single reading, the loss before the gain.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_TRUE(events.isEmpty());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(events, (QStringList{u"unmounted /media/a"_s, u"mounted /media/b"_s}));
}

// The preferred source is built to fail its start, yet the combined source reports success because
// the fallback took over. The volume mounted in the fallback beforehand is in the list at once.
TEST(FallbackVolumeSource, UsesTheFallbackWhenThePreferredSourceCannotStart)
{
    tovana::test::LogCapture log;
    tovana::FakeVolumeSource preferred(false);
    tovana::FakeVolumeSource fallback;
    fallback.mount({u"/media/x"_s, u"x"_s, true});
    tovana::FallbackVolumeSource source(preferred, fallback);
    QObject context;
    std::optional<tovana::Status> started;
    source.start(&context, [&](const tovana::Status& status) { started = status; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }));
    EXPECT_TRUE(started->ok());
    EXPECT_EQ(source.volumes().size(), 1);
    QStringList mounted;
    QObject::connect(&source, &tovana::VolumeSource::mounted, &context,
                     [&](const Volume& volume) { mounted << volume.path; });
    // The source that failed must be left out from then on: its mount gives no event, while the
    // one in the fallback is passed on.
    preferred.mount({u"/media/ignored"_s, u"ignored"_s, true});
    fallback.mount({u"/media/y"_s, u"y"_s, true});
    EXPECT_EQ(mounted, QStringList{u"/media/y"_s});
    EXPECT_TRUE(log.containsPart(u"reading the mount table instead"_s));
}

// UDisks2's objects as its object manager lists them.
InterfaceMap block(const QString& label, const QString& drive, bool system = false, bool ignore = false)
{
    // One interface with its properties. Drive holds the object path of another entry in the same
    // map, and that entry decides whether the volume is removable.
    return {{u"org.freedesktop.UDisks2.Block"_s,
             {{u"IdLabel"_s, label},
              {u"Drive"_s, QVariant::fromValue(QDBusObjectPath(drive))},
              {u"HintSystem"_s, system},
              {u"HintIgnore"_s, ignore}}}};
}

// Works on its own copy of the interfaces and returns it with the file system part added. UDisks2
// sends mount points as byte strings with a closing zero byte, which is added here so that the
// source has to strip it. An empty list stands for a file system that is not mounted.
InterfaceMap withMounts(InterfaceMap interfaces, const QByteArrayList& points)
{
    QByteArrayList terminated;
    for (const QByteArray& point : points)
        terminated << point + '\0';
    interfaces.insert(u"org.freedesktop.UDisks2.Filesystem"_s, {{u"MountPoints"_s, QVariant::fromValue(terminated)}});
    return interfaces;
}

// MediaRemovable stays false, so a volume counted as removable in these tests owes it to the
// Removable property alone.
InterfaceMap drive(bool removable)
{
    return {{u"org.freedesktop.UDisks2.Drive"_s, {{u"Removable"_s, removable}, {u"MediaRemovable"_s, false}}}};
}

// Used both as the key of the drive and as the Drive property of its blocks. The two must match
// exactly or the block's drive cannot be looked up.
const QString driveUsb = u"/org/freedesktop/UDisks2/drives/USB"_s;
const QString driveDisk = u"/org/freedesktop/UDisks2/drives/Disk"_s;

// Replaces the D-Bus path keys with plain strings, the form volumesOf() takes, so the rules can be
// tested without a bus.
tovana::UDisksVolumeSource::Objects plainObjects(const ObjectMap& objects)
{
    tovana::UDisksVolumeSource::Objects plain;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        plain.insert(it.key().path(), it.value());
    return plain;
}

TEST(UDisksVolumeSource, TakesMountPointsLabelsHintsAndRemovableDrives)
{
    const ObjectMap objects{
        {QDBusObjectPath(driveUsb), drive(true)},
        {QDBusObjectPath(driveDisk), drive(false)},
        {QDBusObjectPath(u"/org/freedesktop/UDisks2/block_devices/sda1"_s),
         withMounts(block({}, driveDisk, true), {"/"})},
        {QDBusObjectPath(u"/org/freedesktop/UDisks2/block_devices/sdb1"_s),
         withMounts(block(u"STICK"_s, driveUsb), {"/media/ann/STICK"})},
        // Marked to be ignored, not mounted, and a system volume on a removable drive.
        {QDBusObjectPath(u"/org/freedesktop/UDisks2/block_devices/sdb2"_s),
         withMounts(block(u"HIDDEN"_s, driveUsb, false, true), {"/media/ann/HIDDEN"})},
        {QDBusObjectPath(u"/org/freedesktop/UDisks2/block_devices/sdb3"_s), withMounts(block(u"UNMOUNTED"_s, driveUsb), {})},
        {QDBusObjectPath(u"/org/freedesktop/UDisks2/block_devices/sdb4"_s),
         withMounts(block(u"RECOVERY"_s, driveUsb, true), {"/media/ann/RECOVERY"})},
        {QDBusObjectPath(u"/org/freedesktop/UDisks2/block_devices/sdb5"_s),
         withMounts(block({}, driveUsb), {"/media/ann/no label"})},
    };
    // In the order of the object paths, sda1 to sdb5. A label gives the name, and without one the
    // last part of the mount point does. RECOVERY sits on the removable drive, but its system hint
    // outweighs that and the flag is false.
    const VolumeList expected{
        {u"/"_s, u"/"_s, false},
        {u"/media/ann/STICK"_s, u"STICK"_s, true},
        {u"/media/ann/RECOVERY"_s, u"RECOVERY"_s, false},
        {u"/media/ann/no label"_s, u"no label"_s, true},
    };
    EXPECT_EQ(tovana::UDisksVolumeSource::volumesOf(plainObjects(objects)), expected);
}

// UDisks2's object manager, played on a private bus.
class FakeUDisks final : public QDBusVirtualObject {
public:
    // Read when a request arrives, so it has to be filled before a source starts.
    ObjectMap objects;
    QString introspect(const QString&) const override { return {}; }
    // Answers the one call that lists the objects and reports other messages as not handled. The
    // map can only be written into the reply once its types are registered with Qt D-Bus, which
    // the test does first.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != u"GetManagedObjects"_s)
            return false;
        QDBusMessage reply = message.createReply();
        reply << QVariant::fromValue(objects);
        return connection.send(reply);
    }
};

// Announces an object that was not in the first listing, with its path and its interfaces, as the
// object manager does.
QDBusMessage interfacesAdded(const QString& path, const InterfaceMap& interfaces)
{
    QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/UDisks2"_s,
                                                     u"org.freedesktop.DBus.ObjectManager"_s, u"InterfacesAdded"_s);
    signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(interfaces);
    return signal;
}

// Carries the three arguments of the standard signal: the interface, the changed properties with
// their values, and the names of those sent without a value, here none. An empty list of points
// announces an unmount.
QDBusMessage mountPointsChanged(const QString& path, const QByteArrayList& points)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(path, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    QByteArrayList terminated;
    for (const QByteArray& point : points)
        terminated << point + '\0';
    signal << u"org.freedesktop.UDisks2.Filesystem"_s
           << QVariant::fromValue(QVariantMap{{u"MountPoints"_s, QVariant::fromValue(terminated)}})
           << QStringList();
    return signal;
}

// Plays UDisks2, a stranger and the source on three connections to a private bus, so the machine's
// own disks have no influence. The type registrations come first because messages with these maps
// cannot be sent or read without them.
TEST(UDisksVolumeSource, FollowsMountsOfUDisksOnlyAndNeverWaitsForTheBus)
{
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ObjectMap>();
    tovana::test::PrivateBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
    QDBusConnection udisks = QDBusConnection::connectToBus(bus.address(), u"tovana-udisks"_s);
    // Has its own connection and does not own the service name, so the bus marks its messages with
    // a different sender.
    QDBusConnection impostor = QDBusConnection::connectToBus(bus.address(), u"tovana-udisks-impostor"_s);
    QDBusConnection listener = QDBusConnection::connectToBus(bus.address(), u"tovana-udisks-listener"_s);
    FakeUDisks manager;
    const QString stick = u"/org/freedesktop/UDisks2/block_devices/sdb1"_s;
    // The stick is known but not mounted at first, so the list starts empty and the later mount is
    // a real change.
    manager.objects = {{QDBusObjectPath(driveUsb), drive(true)}, {QDBusObjectPath(stick), withMounts(block(u"STICK"_s, driveUsb), {})}};
    // The object is in place before the service name is taken, so whoever sees the name can
    // already get an answer.
    ASSERT_TRUE(udisks.registerVirtualObject(u"/org/freedesktop/UDisks2"_s, &manager));
    ASSERT_TRUE(udisks.registerService(u"org.freedesktop.UDisks2"_s));
    {
        tovana::UDisksVolumeSource source(listener, nullptr);
        QObject context;
        std::optional<tovana::Status> started;
        source.start(&context, [&](const tovana::Status& status) { started = status; });
        EXPECT_FALSE(started) << "answered from inside the call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }));
        ASSERT_TRUE(started->ok()) << started->error().toStdString();
        EXPECT_TRUE(source.volumes().isEmpty());

        QStringList events;
        QObject::connect(&source, &tovana::VolumeSource::mounted, &context,
                         [&](const Volume& volume) { events << u"mounted "_s + volume.path; });
        QObject::connect(&source, &tovana::VolumeSource::unmounted, &context,
                         [&](const QString& gone) { events << u"unmounted "_s + gone; });
        // Another program announcing a mount is not UDisks2; the real one follows.
        ASSERT_TRUE(impostor.send(mountPointsChanged(stick, {"/home/ann"})));
        ASSERT_TRUE(udisks.send(mountPointsChanged(stick, {"/media/ann/STICK"})));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }));
        ASSERT_TRUE(udisks.send(interfacesAdded(u"/org/freedesktop/UDisks2/block_devices/sdc1"_s,
                                                withMounts(block(u"CARD"_s, driveUsb), {"/media/ann/CARD"}))));
        // An empty list unmounts the stick. UDisks2's signals come from one connection and keep
        // their order, so the card's mount is expected before this unmount.
        ASSERT_TRUE(udisks.send(mountPointsChanged(stick, {})));
        ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 3; }));
        EXPECT_EQ(events, (QStringList{u"mounted /media/ann/STICK"_s, u"mounted /media/ann/CARD"_s,
                                       u"unmounted /media/ann/STICK"_s}));
        // The new card is removable because its drive was in the first listing, though the card
        // itself was not.
        EXPECT_EQ(source.volumes(), (VolumeList{{u"/media/ann/CARD"_s, u"CARD"_s, true}}));
    }
    // Qt keeps named connections until they are closed by name, even when the local objects are
    // gone.
    QDBusConnection::disconnectFromBus(u"tovana-udisks"_s);
    QDBusConnection::disconnectFromBus(u"tovana-udisks-impostor"_s);
    QDBusConnection::disconnectFromBus(u"tovana-udisks-listener"_s);
}

} // namespace
