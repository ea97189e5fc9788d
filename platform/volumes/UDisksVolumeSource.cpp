/*
 * Keeps a local copy of the UDisks2 object tree and derives the volumes from it. start()
 * subscribes to the bus signals, asks who owns the service name and then fetches all objects; from
 * then on the signal slots patch m_objects. Whenever the tree changes, update() works out its
 * volumes, compares them with m_volumes and emits the differences. A change of owner either
 * empties the tree or fetches it afresh.
 */
#include "volumes/UDisksVolumeSource.h"

#include "volumes/VolumesLog.h"

#include "log/Log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVolumes, "tovana.volumes")

namespace tovana {

namespace {

const QString service = u"org.freedesktop.UDisks2"_s;
const QString managerPath = u"/org/freedesktop/UDisks2"_s;
const QString objectManager = u"org.freedesktop.DBus.ObjectManager"_s;
const QString properties = u"org.freedesktop.DBus.Properties"_s;
const QString blockInterface = u"org.freedesktop.UDisks2.Block"_s;
const QString filesystemInterface = u"org.freedesktop.UDisks2.Filesystem"_s;
const QString driveInterface = u"org.freedesktop.UDisks2.Drive"_s;

// Values inside a{sv} that QtDBus hands over still marshalled become plain
// values here: MountPoints (aay) a QByteArrayList; everything else as it came.
QVariantMap plain(QVariantMap values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().userType() != qMetaTypeId<QDBusArgument>())
            continue;
        const QDBusArgument argument = it.value().value<QDBusArgument>();
        if (it.key() == u"MountPoints"_s && argument.currentSignature() == u"aay"_s) {
            QByteArrayList points;
            argument >> points;
            it.value() = QVariant::fromValue(points);
        } else {
            // An invalid QVariant fails the type checks in flag(), text() and objectPath(), so the
            // property then reads as absent.
            it.value() = QVariant(); // nothing read here has such a type
        }
    }
    return values;
}

// a{sa{sv}}
std::optional<UDisksVolumeSource::Interfaces> decodeInterfaces(const QDBusArgument& argument)
{
    // A QDBusArgument is read like a stream, so its shape has to be known before the map is
    // opened.
    if (argument.currentSignature() != u"a{sa{sv}}"_s)
        return std::nullopt;
    UDisksVolumeSource::Interfaces interfaces;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString name;
        QVariantMap values;
        argument.beginMapEntry();
        argument >> name >> values;
        argument.endMapEntry();
        interfaces.insert(name, plain(values));
    }
    argument.endMap();
    return interfaces;
}

// a{oa{sa{sv}}}
std::optional<UDisksVolumeSource::Objects> decodeObjects(const QDBusArgument& argument)
{
    if (argument.currentSignature() != u"a{oa{sa{sv}}}"_s)
        return std::nullopt;
    UDisksVolumeSource::Objects objects;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        argument.beginMapEntry();
        argument >> path;
        // Reads from the same argument and so leaves the read position behind the nested map,
        // where endMapEntry() expects it. The outer signature checked above already fixes the
        // inner one.
        const std::optional<UDisksVolumeSource::Interfaces> interfaces = decodeInterfaces(argument);
        argument.endMapEntry();
        if (interfaces)
            objects.insert(path.path(), *interfaces);
    }
    argument.endMap();
    return objects;
}

bool flag(const QVariantMap& values, const QString& key)
{
    // A missing key gives an invalid QVariant and so false. The type is checked because toBool()
    // would also turn a string such as "yes" into true.
    const QVariant value = values.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString text(const QVariantMap& values, const QString& key)
{
    const QVariant value = values.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString objectPath(const QVariantMap& values, const QString& key)
{
    const QVariant value = values.value(key);
    return value.userType() == qMetaTypeId<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path() : QString();
}

QString nameOf(const QString& label, const QString& mountPoint)
{
    // A label of nothing but blanks counts as none; any other is returned unchanged, outer blanks
    // included.
    if (!label.trimmed().isEmpty())
        return label;
    if (mountPoint == u"/"_s)
        return mountPoint;
    return mountPoint.section(u'/', -1, -1, QString::SectionSkipEmpty);
}

} // namespace

UDisksVolumeSource::UDisksVolumeSource(QObject* parent)
    : UDisksVolumeSource(QDBusConnection::systemBus(), parent)
{
}

// Members are initialised in the order the class declares them, so m_bus exists by the time
// BusNameOwner is given it.
UDisksVolumeSource::UDisksVolumeSource(const QDBusConnection& bus, QObject* parent)
    : VolumeSource(parent), m_bus(std::make_unique<QDBusConnection>(bus)), m_udisks(new BusNameOwner(*m_bus, service, this))
{
    connect(m_udisks, &BusNameOwner::ownerChanged, this, &UDisksVolumeSource::ownerChanged);
}

UDisksVolumeSource::~UDisksVolumeSource() = default;

VolumeList UDisksVolumeSource::volumesOf(const Objects& objects)
{
    VolumeList volumes;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const Interfaces& interfaces = it.value();
        // Both interfaces are needed: Filesystem holds the mount points, Block the hints, the
        // label and the path of the drive.
        if (!interfaces.contains(filesystemInterface) || !interfaces.contains(blockInterface))
            continue;
        const QVariantMap& block = interfaces[blockInterface];
        if (flag(block, u"HintIgnore"_s))
            continue;
        // A missing property fails the type check below. An empty list passes it but adds no
        // volume, which is how an unmounted file system stays out.
        const QVariant points = interfaces[filesystemInterface].value(u"MountPoints"_s);
        if (points.userType() != qMetaTypeId<QByteArrayList>())
            continue;
        bool removable = false;
        if (!flag(block, u"HintSystem"_s)) {
            // The block refers to its drive by object path. If the path or the drive is missing,
            // value() gives empty maps and both flags read as false. A fixed card reader with
            // Removable false and MediaRemovable true still makes the volume removable.
            const QVariantMap drive = objects.value(objectPath(block, u"Drive"_s)).value(driveInterface);
            removable = flag(drive, u"Removable"_s) || flag(drive, u"MediaRemovable"_s);
        }
        // A file system mounted in two places gives two volumes that share label and removability.
        for (QByteArray point : points.value<QByteArrayList>()) {
            // Each mount point ends in a NUL.
            if (point.endsWith('\0'))
                point.chop(1);
            const QString path = QString::fromUtf8(point);
            if (!path.startsWith(u'/'))
                continue;
            volumes.append({path, nameOf(text(block, u"IdLabel"_s), path), removable});
        }
    }
    return volumes;
}

void UDisksVolumeSource::start(QObject* context, StartHandler done)
{
    // Holds done by value, because copies of answer live on in callbacks that run after start()
    // has returned.
    const auto answer = [this, context, done = std::move(done)](const Status& status) {
        answerLater(this, context, done, status);
    };
    if (m_started)
        return answer({});
    if (!m_bus->isConnected())
        return answer(Status::failure(u"no system bus: %1"_s.arg(m_bus->lastError().message())));
    // Subscribing comes before the listing so that no change falls between the two: what a signal
    // reports before the reply is replaced by the reply, and a signal after it is applied on top.
    if (!m_subscribed) {
        // By member and interface, not by UDisks2's name; the sender is
        // checked when a signal comes.
        const bool added = m_bus->connect(QString(), managerPath, objectManager, u"InterfacesAdded"_s, this,
                                          SLOT(interfacesAdded(QDBusMessage)));
        const bool removed = m_bus->connect(QString(), managerPath, objectManager, u"InterfacesRemoved"_s, this,
                                            SLOT(interfacesRemoved(QDBusMessage)));
        // The path is left empty because mount points change on the block objects, whose paths are
        // not known beforehand. The slot therefore has to sort out signals of other objects.
        const bool changed = m_bus->connect(QString(), QString(), properties, u"PropertiesChanged"_s, this,
                                            SLOT(propertiesChanged(QDBusMessage)));
        if (!added || !removed || !changed)
            return answer(Status::failure(u"cannot subscribe to UDisks2: %1"_s.arg(m_bus->lastError().message())));
        // Set apart from m_started, so a start() repeated after a failed listing does not connect
        // the slots a second time.
        m_subscribed = true;
    }
    // The owner has to be known first, as the listing is addressed to it.
    m_udisks->ask([this, answer](const Status& owned) {
        if (!owned)
            return answer(Status::failure(u"no UDisks2 on the system bus"_s));
        askForObjects([this, answer](const Status& listed) {
            // Set only once the objects have arrived; after a failure the next start() asks again.
            m_started = listed.ok();
            answer(listed);
        });
    });
}

void UDisksVolumeSource::askForObjects(std::function<void(const Status&)> answered)
{
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(m_udisks->owner(), managerPath, objectManager, u"GetManagedObjects"_s);
    auto* call = new QDBusPendingCallWatcher(m_bus->asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, answered = std::move(answered)] {
        // The watcher is still emitting finished here, so it must not be deleted at once.
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        std::optional<Objects> objects;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1
            && reply.arguments().constFirst().userType() == qMetaTypeId<QDBusArgument>())
            objects = decodeObjects(reply.arguments().constFirst().value<QDBusArgument>());
        // Reached for an error reply as well as for a reply of the wrong shape. m_objects keeps
        // what it held.
        if (!objects) {
            answered(Status::failure(u"UDisks2 did not list its objects: %1"_s.arg(reply.errorMessage())));
            return;
        }
        // Replaced rather than merged, so objects the new listing lacks disappear.
        m_objects = *objects;
        // Runs before the answer, so volumes() is filled by the time the caller hears of success.
        // The volumes of the first listing are therefore also emitted as mounted.
        update();
        answered({});
    });
}

void UDisksVolumeSource::interfacesAdded(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (!m_udisks->sent(message) || arguments.size() != 2 || arguments.at(0).userType() != qMetaTypeId<QDBusObjectPath>()
        || arguments.at(1).userType() != qMetaTypeId<QDBusArgument>())
        return;
    const std::optional<Interfaces> added = decodeInterfaces(arguments.at(1).value<QDBusArgument>());
    if (!added)
        return;
    // Creates the object if its path is new. Interfaces already stored under other names stay, as
    // the signal carries only the added ones.
    Interfaces& interfaces = m_objects[arguments.at(0).value<QDBusObjectPath>().path()];
    for (auto it = added->cbegin(); it != added->cend(); ++it)
        interfaces.insert(it.key(), it.value());
    update();
}

void UDisksVolumeSource::interfacesRemoved(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (!m_udisks->sent(message) || arguments.size() != 2 || arguments.at(0).userType() != qMetaTypeId<QDBusObjectPath>()
        || arguments.at(1).typeId() != QMetaType::QStringList)
        return;
    const QString path = arguments.at(0).value<QDBusObjectPath>().path();
    auto object = m_objects.find(path);
    if (object == m_objects.end())
        return;
    for (const QString& name : arguments.at(1).toStringList())
        object->remove(name);
    // Once an object has no interfaces left it is dropped, and propertiesChanged() then ignores
    // its path.
    if (object->isEmpty())
        m_objects.erase(object);
    update();
}

void UDisksVolumeSource::propertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // Two arguments are enough, since only the interface name and the changed values are used.
    if (!m_udisks->sent(message) || arguments.size() < 2 || arguments.at(0).typeId() != QMetaType::QString
        || arguments.at(1).userType() != qMetaTypeId<QDBusArgument>())
        return;
    // The subscription covers all paths, so objects that are not in the tree are passed over here.
    auto object = m_objects.find(message.path());
    if (object == m_objects.end())
        return;
    const QString interface = arguments.at(0).toString();
    const QDBusArgument changes = arguments.at(1).value<QDBusArgument>();
    if (changes.currentSignature() != u"a{sv}"_s)
        return;
    QVariantMap values;
    changes >> values;
    // The signal carries only what changed, so it is merged in: new MountPoints leave the other
    // properties of the interface as they were.
    QVariantMap& stored = (*object)[interface];
    const QVariantMap changed = plain(values);
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        stored.insert(it.key(), it.value());
    update();
}

void UDisksVolumeSource::ownerChanged(const QString& owner)
{
    if (owner.isEmpty()) {
        logLine(lcVolumes(), u"UDisks2 left the system bus"_s);
        // An empty tree yields no volumes, so update() emits unmounted for each one listed.
        // m_started stays set, and the next owner fills the tree again.
        m_objects.clear();
        update();
        return;
    }
    // A new UDisks2 starts with objects of its own.
    askForObjects([](const Status& listed) {
        if (!listed)
            logLine(lcVolumes(), listed.error());
    });
}

void UDisksVolumeSource::update()
{
    // The tree is sorted by path, but volumes that remain keep their place and new ones go to the
    // end. With B, A before and A, B, C now, next becomes B, A, C.
    const VolumeList now = volumesOf(m_objects);
    VolumeList next;
    for (const Volume& volume : std::as_const(m_volumes))
        if (now.contains(volume))
            next.append(volume);
    for (const Volume& volume : now)
        if (!next.contains(volume))
            next.append(volume);
    const VolumeList before = std::exchange(m_volumes, next);
    // Whole volumes are compared, so a new label on the same path counts as one volume gone and
    // another added. Departures go first; the other way round, a listener that keys by path would
    // drop the volume it had just been given.
    for (const Volume& gone : before)
        if (!m_volumes.contains(gone))
            emit unmounted(gone.path);
    for (const Volume& added : m_volumes)
        if (!before.contains(added))
            emit mounted(added);
}

} // namespace tovana

#include "moc_UDisksVolumeSource.cpp"
