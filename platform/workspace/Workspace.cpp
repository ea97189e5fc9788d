/*
 * Lets the programs of a suite announce, find and activate one another over the D-Bus session bus,
 * and starts application bundles as processes. Presence is the ownership of a bus name derived
 * from the bundle identifier; the owner answers Describe and Activate calls. Queries list the bus
 * names and ask each matching owner to describe itself, and finding and activating are built on
 * that list. Launch broadcasts and name-owner changes come in through two listeners and go out as
 * local notifications, with `known` linking a lost name to the description heard earlier.
 */
#include "workspace/Workspace.h"

#include "bundle/Bundle.h"
#include "core/GuiThread.h"
#include "log/Log.h"
#include "notify/NotificationCenter.h"
#include "plist/PropertyList.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcWorkspace, "tovana.workspace")

// Each program answers on this object; the launch broadcast is a signal of
// its own rather than the bus's name-owner changes, so every process hears
// exactly one per announcement, with the description already in it.
QString applicationPath() { return u"/org/norvane/Tovana/Application"_s; }
QString applicationInterface() { return u"org.norvane.Tovana.Application"_s; }
QString noticePath() { return u"/org/norvane/Tovana/Workspace"_s; }
QString noticeInterface() { return u"org.norvane.Tovana.Workspace"_s; }
QString noticeMember() { return u"ApplicationLaunched"_s; }
QString descriptionSignature() { return u"a{sv}"_s; }

// The keys of a program's description on the bus.
QString processNameField() { return u"ProcessName"_s; }
QString bundlePathField() { return u"BundlePath"_s; }
QString bundleIdentifierField() { return u"BundleIdentifier"_s; }
QString busNameField() { return u"BusName"_s; }
QString processIdField() { return u"ProcessId"_s; }

// D-Bus allows a bus name at most 255 characters; busNameFor() gives an empty string instead of a
// longer one.
constexpr int maxBusNameLength = 255;

// QtDBus keeps connections in a table by name, and connecting under a name in use would give back
// the existing connection. The counter gives each workspace its own name; it is atomic because
// workspaces may be created on different threads.
QString privateConnectionName()
{
    static std::atomic<int> count{0};
    return u"tovana-workspace-%1"_s.arg(++count);
}

// An expired deadline reports 0, which becomes 1 here, so the call still goes out with a real,
// very short timeout rather than a special value. The upper bound keeps the conversion to int from
// overflowing.
int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 1, std::numeric_limits<int>::max()));
}

bool isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Spelled out as ASCII ranges because QChar's own letter test also accepts letters such as é,
// which a bus name may not contain.
bool isBusNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'-';
}

// The counterpart of fromDescription(): both sides use the same key functions and value types, so
// a field changed here must be changed there too. The result is sent both as the Describe answer
// and as the launch broadcast.
QVariantMap describe(const tovana::RunningApplication& app)
{
    return {
        {processNameField(), app.processName},
        {bundlePathField(), app.bundlePath},
        {bundleIdentifierField(), app.bundleIdentifier},
        {busNameField(), app.busName},
        {processIdField(), app.processId},
    };
}

// The type is checked instead of converting: QVariant would turn the number 5 into the text "5". A
// missing key or another type gives an empty string.
QString textField(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// What another process says about itself: only texts and an integer are
// taken, whatever else it sends.
std::optional<tovana::RunningApplication> fromDescription(const QVariantMap& map, const QString& busName)
{
    tovana::RunningApplication app;
    app.processName = textField(map, processNameField());
    app.bundlePath = textField(map, bundlePathField());
    app.bundleIdentifier = textField(map, bundleIdentifierField());
    // Taken from the caller, not from the map: for a Describe reply this is the name that was
    // asked, whatever the reply says about itself.
    app.busName = busName;
    const QVariant pid = map.value(processIdField());
    if (tovana::PropertyList::isIntegerType(pid.typeId()))
        app.processId = pid.toLongLong();
    // The process name is the one required field. The others stay empty, or 0 for the process id,
    // when they are missing or of the wrong type.
    if (app.processName.isEmpty())
        return std::nullopt;
    return app;
}

// The signature is compared first because qdbus_cast reports no error on a mismatch; it would hand
// back an empty map that looks like a valid answer.
std::optional<QVariantMap> descriptionIn(const QDBusMessage& message)
{
    if (message.signature() != descriptionSignature() || message.arguments().size() != 1)
        return std::nullopt;
    return qdbus_cast<QVariantMap>(message.arguments().constFirst());
}

// Tells two failures apart. No proper reply is logged at debug level, since a program can quit
// between being listed and being asked; a reply of the wrong form is a warning. Both give nullopt,
// and collect() then leaves the program out.
std::optional<tovana::RunningApplication> fromDescribeReply(const QDBusMessage& reply, const QString& busName)
{
    if (reply.type() != QDBusMessage::ReplyMessage) {
        tovana::debugLine(lcWorkspace(),
                          u"workspace: %1 did not describe itself (%2)"_s.arg(busName, reply.errorMessage()));
        return std::nullopt;
    }
    const std::optional<QVariantMap> map = descriptionIn(reply);
    std::optional<tovana::RunningApplication> app = map ? fromDescription(*map, busName) : std::nullopt;
    if (!app)
        qCWarning(lcWorkspace).noquote() << u"%1 answered with a description that is not ours (%2)"_s.arg(
            busName, reply.signature());
    return app;
}

// The user information of the launch and quit notices.
QVariantMap noticeInfo(const tovana::RunningApplication& app)
{
    return {
        {tovana::Workspace::applicationNameKey(), app.processName},
        {tovana::Workspace::applicationPathKey(), app.bundlePath},
        {tovana::Workspace::applicationBundleIdentifierKey(), app.bundleIdentifier},
        {tovana::Workspace::applicationProcessIdentifierKey(), app.processId},
    };
}

QDBusMessage describeCall(const QString& busName)
{
    return QDBusMessage::createMethodCall(busName, applicationPath(), applicationInterface(), u"Describe"_s);
}

QDBusMessage busDaemonCall(const QString& method)
{
    return QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                          u"org.freedesktop.DBus"_s, method);
}

QDBusMessage listNamesCall()
{
    return busDaemonCall(u"ListNames"_s);
}

// RequestName with DBUS_NAME_FLAG_DO_NOT_QUEUE, and its one good answer
// (DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER): a name another process owns is
// refused rather than waited for or taken over.
QDBusMessage requestNameCall(const QString& busName)
{
    QDBusMessage call = busDaemonCall(u"RequestName"_s);
    // The flags must travel as an unsigned 32-bit integer; a plain int would give the message
    // another signature than the bus expects.
    call << busName << uint(4);
    return call;
}
constexpr uint becamePrimaryOwner = 1;
constexpr uint nameExists = 3;

QDBusMessage activateCall(const QString& busName, tovana::Workspace::Windows windows)
{
    QDBusMessage call = QDBusMessage::createMethodCall(busName, applicationPath(), applicationInterface(),
                                                       u"Activate"_s);
    // The comparison yields a bool, which matches the parameter of the Activate slot on the other
    // side: true for all windows, false for the front one.
    call << (windows == tovana::Workspace::Windows::All);
    return call;
}

// Our programs' names on the bus, sorted, from a ListNames reply.
QStringList ourNames(const QDBusMessage& reply)
{
    // A failed listing is logged and gives an empty list, so callers cannot tell it from a bus on
    // which no program has announced itself.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        qCWarning(lcWorkspace).noquote() << u"cannot list the programs on the bus (%1)"_s.arg(reply.errorMessage());
        return {};
    }
    QStringList names;
    const QString prefix = tovana::Workspace::busNamePrefix();
    for (const QString& name : reply.arguments().constFirst().toStringList()) {
        // The bus also lists unique names such as ":1.42" and the names of unrelated services; the
        // prefix keeps those out.
        if (name.startsWith(prefix))
            names << name;
    }
    names.sort();
    return names;
}

// Drops the slots whose program gave no usable description and keeps the order of the rest, so the
// result stays sorted by bus name.
QList<tovana::RunningApplication> collect(const QList<std::optional<tovana::RunningApplication>>& found)
{
    QList<tovana::RunningApplication> apps;
    for (const auto& app : found) {
        if (app)
            apps << *app;
    }
    return apps;
}

// The first match wins. As the list is in bus name order, two programs sharing a process name
// resolve to the one whose bus name sorts first.
std::optional<tovana::RunningApplication> named(const QList<tovana::RunningApplication>& apps,
                                                const QString& processName)
{
    for (const tovana::RunningApplication& app : apps) {
        if (app.processName == processName)
            return app;
    }
    return std::nullopt;
}

// The object a program exports once it has announced. QtDBus exports slots
// under their own names, so these two carry the bus's method names.
class ApplicationBusObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.norvane.Tovana.Application")

public:
    ApplicationBusObject(QVariantMap description, std::function<void(bool)> activate, QObject* parent)
        : QObject(parent), m_description(std::move(description)), m_activate(std::move(activate))
    {
    }

public Q_SLOTS:
    // QtDBus sends this map as a{sv}, the signature descriptionIn() requires on the asking side.
    // The description is fixed at construction and does not follow later changes.
    QVariantMap Describe() const { return m_description; }
    void Activate(bool allWindows) { m_activate(allWindows); }

private:
    QVariantMap m_description;
    std::function<void(bool)> m_activate;
};

// Receives the launch broadcasts. QtDBus binds bus signals only to slots named
// by their text signature; this one takes the bare message so that a signal
// of the wrong form reaches it and can be reported.
class NoticeListener : public QObject {
    Q_OBJECT

public:
    NoticeListener(std::function<void(const QDBusMessage&)> onNotice, QObject* parent)
        : QObject(parent), m_onNotice(std::move(onNotice))
    {
    }

public Q_SLOTS:
    void onNotice(const QDBusMessage& message) { m_onNotice(message); }

private:
    std::function<void(const QDBusMessage&)> m_onNotice;
};

// Receives the bus's own notices that a name changed hands; a name of ours
// that loses its owner is a program that quit.
class NameListener : public QObject {
    Q_OBJECT

public:
    NameListener(std::function<void(const QString&)> onLeft, QObject* parent)
        : QObject(parent), m_onLeft(std::move(onLeft))
    {
    }

public Q_SLOTS:
    void onNameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
    {
        // The bus sends the same signal when a name is taken or passes to another owner; those
        // carry a new owner and are ignored here.
        if (newOwner.isEmpty() && name.startsWith(tovana::Workspace::busNamePrefix()))
            m_onLeft(name);
    }

private:
    std::function<void(const QString&)> m_onLeft;
};

QString busDaemonName() { return u"org.freedesktop.DBus"_s; }
QString busDaemonPath() { return u"/org/freedesktop/DBus"_s; }

} // namespace

namespace tovana {

// Everything a workspace holds between calls. Blocking queries on worker threads read the
// connection, `failure` and `self`; the first two are set while the workspace is created, and
// `self`, which changes later, has a mutex. The remaining fields are used without a lock.
struct Workspace::Private {
    explicit Private(const QDBusConnection& c) : connection(c) {}

    Status ready() const { return failure.isEmpty() ? Status() : Status::failure(failure); }

    // This process's own description when busName is its name: asking the bus
    // would only come back to this process, possibly to a thread that waits
    // for the answer.
    std::optional<RunningApplication> selfNamed(const QString& busName) const
    {
        // Hands out a copy made under the lock, so the caller can go on using it after the lock is
        // released.
        QMutexLocker lock(&selfMutex);
        if (self && self->busName == busName)
            return self;
        return std::nullopt;
    }

    QDBusConnection connection;
    QString failure;
    NotificationCenter* notices = nullptr;       // child of the workspace
    QObject* listener = nullptr;                 // child of the workspace
    QObject* nameListener = nullptr;             // child of the workspace
    // The programs this workspace has heard of, by bus name, for their quit
    // notices. Main thread only.
    QHash<QString, RunningApplication> known;
    // Set once the name has been granted, not when the object is first registered, so the
    // destructor gives up a name only if this process got it.
    ApplicationBusObject* busObject = nullptr;   // child of the workspace, once announced
    bool announcing = false;                     // the bus name has been asked for
    mutable QMutex selfMutex;
    // Empty until the bus grants the name, and not cleared afterwards.
    std::optional<RunningApplication> self;
    // When set, it replaces raiseWindows() as the response to an activation request.
    ActivationHandler activationHandler;
    // A QPointer because the window may be destroyed after it had the focus; it then reads as null
    // and raiseWindows() picks another.
    QPointer<QWindow> lastFocused;
};

Workspace::Workspace() = default;

Workspace::~Workspace()
{
    // The constructor leaves `d` empty; create() fills it in, so an object destroyed before that
    // has nothing to undo.
    if (!d)
        return;
    if (d->busObject) {
        // Not waited for: closing the connection gives the name up anyway.
        if (d->self) {
            QDBusMessage release = busDaemonCall(u"ReleaseName"_s);
            release << d->self->busName;
            d->connection.send(release);
        }
        d->connection.unregisterObject(applicationPath());
    }
    // The arguments must repeat those given to connect() in create(), since QtDBus finds the
    // subscription by them. It is done here because the listeners, being children, are deleted
    // only later by the QObject destructor, when `d` is already gone.
    if (d->listener)
        d->connection.disconnect(QString(), noticePath(), noticeInterface(), noticeMember(), d->listener,
                                 SLOT(onNotice(QDBusMessage)));
    if (d->nameListener)
        d->connection.disconnect(busDaemonName(), busDaemonPath(), busDaemonName(), u"NameOwnerChanged"_s,
                                 d->nameListener, SLOT(onNameOwnerChanged(QString, QString, QString)));
    // Removes the connection from QtDBus's table by name. The link itself closes when the last
    // copy of the connection goes, which includes the one in `d`.
    QDBusConnection::disconnectFromBus(d->connection.name());
}

std::unique_ptr<Workspace> Workspace::create(const std::optional<QString>& address)
{
    // A connection of its own rather than QDBusConnection::sessionBus(): the
    // shared one holds back what arrives before the event loop first runs and
    // hands it over out of order.
    const QString name = privateConnectionName();
    std::unique_ptr<Workspace> workspace(new Workspace);
    workspace->d = std::make_unique<Private>(address ? QDBusConnection::connectToBus(*address, name)
                                                     : QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
    Private& d = *workspace->d;
    // Made before the connection is checked, so notificationCenter() has something to return even
    // when the bus cannot be reached.
    d.notices = new NotificationCenter(workspace.get());

    // An unreachable bus is not fatal. The workspace is returned with `failure` set; ready() then
    // makes queries answer with an empty list and announcements fail with this text. The listeners
    // stay null, which the destructor checks for.
    if (!d.connection.isConnected()) {
        d.failure = u"cannot reach the D-Bus session bus (%1)"_s.arg(d.connection.lastError().message());
        qCWarning(lcWorkspace).noquote() << d.failure + u": the suite's programs cannot find each other"_s;
        return workspace;
    }

    Workspace* self = workspace.get();
    // Capturing the raw pointer is enough: the listener is a child of the workspace and is deleted
    // with it.
    d.listener = new NoticeListener(
        [self](const QDBusMessage& message) {
            if (const std::optional<QVariantMap> description = descriptionIn(message))
                self->receiveNotice(*description, message.service());
            else
                qCWarning(lcWorkspace).noquote()
                    << u"dropped a launch notice from %1 with arguments (%2) instead of (%3)"_s.arg(
                           message.service(), message.signature(), descriptionSignature());
        },
        self);
    // The empty service name subscribes to the signal from whichever program sends it. If
    // subscribing fails, that is only logged: launches then go unheard, but queries still work.
    if (!d.connection.connect(QString(), noticePath(), noticeInterface(), noticeMember(), d.listener,
                              SLOT(onNotice(QDBusMessage))))
        qCWarning(lcWorkspace).noquote() << u"cannot listen for launch notices (%1)"_s.arg(
            d.connection.lastError().message());
    d.nameListener = new NameListener([self](const QString& busName) { self->nameLeft(busName); }, self);
    // Restricted to the bus daemon as the sender, because it alone knows who owns a name.
    if (!d.connection.connect(busDaemonName(), busDaemonPath(), busDaemonName(), u"NameOwnerChanged"_s,
                              d.nameListener, SLOT(onNameOwnerChanged(QString, QString, QString))))
        qCWarning(lcWorkspace).noquote() << u"cannot hear programs quit (%1)"_s.arg(d.connection.lastError().message());

    // A program without a GUI application object has no windows, so there is no focus to follow.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The window system tells no stacking order, so the front window is
        // the one that had the focus last.
        connect(gui, &QGuiApplication::focusWindowChanged, self, [self](QWindow* window) {
            // Null means that the focus left this program. The last window is kept, because a
            // request to come forward typically arrives just then, while another program has the
            // focus.
            if (window)
                self->d->lastFocused = window;
        });
    }
    return workspace;
}

Workspace& Workspace::system()
{
    // Never destroyed: the bus connection goes down with the application,
    // and a destructor running after that would reach into it.
    static Workspace* const workspace = [] {
        Workspace* w = create(std::nullopt).release();
        // The first call may come from a worker thread. Moving the workspace takes its children
        // along, the listeners and the notification center, so bus signals are handled on the main
        // thread whoever asked first.
        if (auto* app = QCoreApplication::instance())
            w->moveToThread(app->thread());
        else
            qCWarning(lcWorkspace) << "workspace made without an application object";
        return w;
    }();
    return *workspace;
}

std::unique_ptr<Workspace> Workspace::createOnBus(const QString& address)
{
    return create(address);
}

QString Workspace::didLaunchApplicationNotification() { return u"NSWorkspaceDidLaunchApplicationNotification"_s; }
QString Workspace::didTerminateApplicationNotification()
{
    return u"NSWorkspaceDidTerminateApplicationNotification"_s;
}
QString Workspace::applicationNameKey() { return u"NSApplicationName"_s; }
QString Workspace::applicationPathKey() { return u"NSApplicationPath"_s; }
QString Workspace::applicationBundleIdentifierKey() { return u"NSApplicationBundleIdentifier"_s; }
QString Workspace::applicationProcessIdentifierKey() { return u"NSApplicationProcessIdentifier"_s; }

QString Workspace::busNamePrefix() { return u"org.norvane.Tovana.Application."_s; }

// Turns a bundle identifier into a valid bus name, one dot-separated part at a time. "3d.my app"
// ends as "_3d.my_app" and "a..b" as "a._.b", each behind the prefix. Different identifiers can
// meet in one name ("my app" and "my_app"), and such programs would then compete for it. An empty
// identifier gives an empty name.
QString Workspace::busNameFor(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return {};
    QStringList elements;
    for (const QString& part : bundleIdentifier.split(u'.')) {
        QString element;
        for (const QChar c : part)
            element += isBusNameCharacter(c) ? c : u'_';
        // An element of a bus name may be neither empty nor begin with a digit.
        if (element.isEmpty())
            element = u"_"_s;
        else if (element.front().unicode() >= u'0' && element.front().unicode() <= u'9')
            element.prepend(u'_');
        elements << element;
    }
    const QString name = busNamePrefix() + elements.join(u'.');
    // The prefix takes 31 of the 255 characters, which leaves 224 for the converted identifier. A
    // longer name is refused rather than cut, since cutting could make two programs share one
    // name.
    return name.size() <= maxBusNameLength ? name : QString();
}

NotificationCenter& Workspace::notificationCenter()
{
    Q_ASSERT(QThread::currentThread() == thread());
    return *d->notices;
}

// Runs `launched` when this process should carry on as the program, and quits the process when
// another copy is found. The steps are chained through handlers, so nothing is decided yet when
// this returns; `guard` stands in for the context, which may be destroyed in the meantime.
void Workspace::announceOrHandOver(const Bundle& bundle, const QString& processName, Windows windows,
                                   QObject* context, std::function<void()> launched)
{
    QPointer<QObject> guard(context);
    announceLaunched(bundle, processName, context,
                     [this, processName, windows, guard, launched = std::move(launched)](const Status& announced) {
                         if (announced) {
                             launched();
                             return;
                         }
                         logLine(lcWorkspace(), announced.error());
                         // Reached for every kind of failed announcement, not only for a name
                         // already taken. Without a bus, for example, the search finds nobody and
                         // the program starts all the same.
                         findApplication(
                             processName, guard,
                             [this, processName, windows, guard, launched](const std::optional<RunningApplication>& other) {
                                 if (!other) {
                                     launched();
                                     return;
                                 }
                                 logLine(lcWorkspace(),
                                         u"%1 runs already (process %2): bringing it to the front and quitting"_s
                                             .arg(processName)
                                             .arg(other->processId));
                                 // The process quits whatever the outcome of the activation, so a
                                 // copy that does not answer does not keep this one alive.
                                 activateApplication(processName, windows, guard,
                                                     [](const Status&) { QCoreApplication::quit(); });
                             });
                     });
}

// Exports the answering object, asks for the bus name and, once it is granted, records `self`,
// broadcasts the launch and reports success. `done` is called from the event loop and not inside
// this call, for early failures too, and is dropped if the context has been destroyed. A null
// context or handler gets only a warning.
void Workspace::announceLaunched(const Bundle& bundle, const QString& processName, QObject* context,
                                 StatusHandler done)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!context || !done) {
        qCWarning(lcWorkspace) << "an announcement needs a context object and a handler";
        return;
    }
    QPointer<QObject> guard(context);
    // The guard is tested when the queued call runs, not when it is queued, because the context
    // can disappear in between.
    const auto answerLater = [this, guard, done](const Status& status) {
        QMetaObject::invokeMethod(
            this, [guard, done, status] { if (guard) done(status); }, Qt::QueuedConnection);
    };
    if (Status ready = d->ready(); !ready)
        return answerLater(ready);
    if (processName.isEmpty())
        return answerLater(Status::failure(u"a program announces itself under a process name, and none was given"_s));
    if (const std::optional<RunningApplication> already = announced())
        return answerLater(
            Status::failure(u"this program has already announced itself as \"%1\""_s.arg(already->processName)));
    // Covers the gap between asking for the name and the reply, when announced() is still empty
    // and would let a second announcement through.
    if (d->announcing)
        return answerLater(Status::failure(u"this program is announcing itself already"_s));
    const QString identifier = bundle.identifier();
    if (identifier.isEmpty())
        return answerLater(Status::failure(u"\"%1\" cannot announce itself: its bundle (%2) has no identifier"_s.arg(
            processName, bundle.isValid() ? bundle.bundlePath() : u"none"_s)));
    const QString busName = busNameFor(identifier);
    if (busName.isEmpty())
        return answerLater(Status::failure(
            u"\"%1\" cannot announce itself: the identifier \"%2\" is too long for a bus name"_s.arg(processName,
                                                                                                     identifier)));

    const RunningApplication me{processName, bundle.bundlePath(), identifier, busName,
                                QCoreApplication::applicationPid()};
    // The object answers before the name is taken: whoever sees the name
    // appear may ask at once.
    auto* object = new ApplicationBusObject(
        describe(me), [this](bool all) { activateHere(all ? Windows::All : Windows::Front); }, this);
    if (!d->connection.registerObject(applicationPath(), object, QDBusConnection::ExportAllSlots)) {
        // Deleted by hand, or it would stay as a child until the workspace is destroyed.
        delete object;
        return answerLater(Status::failure(
            u"\"%1\" cannot answer on the bus (%2)"_s.arg(processName, d->connection.lastError().message())));
    }
    // Set only after the last early return, so a refused announcement does not block a later
    // attempt.
    d->announcing = true;
    auto* request = new QDBusPendingCallWatcher(d->connection.asyncCall(requestNameCall(busName)), this);
    connect(request, &QDBusPendingCallWatcher::finished, this, [this, request, object, me, guard, done] {
        request->deleteLater();
        // Cleared for both outcomes, so that after a failure the program can try again.
        d->announcing = false;
        const QDBusMessage reply = request->reply();
        // 0 stands for an error or an empty reply; it is not one of the answers the bus gives to
        // RequestName, so it falls into the failure branch below.
        const uint answer = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                ? reply.arguments().constFirst().toUInt()
                                : 0;
        if (answer != becamePrimaryOwner) {
            // Without the name the object must not stay exported, and the path has to be free for
            // another attempt.
            d->connection.unregisterObject(applicationPath());
            delete object;
            const QString why = answer == nameExists ? u"another copy of it runs already"_s
                                : reply.type() == QDBusMessage::ReplyMessage
                                    ? u"the bus answered %1"_s.arg(answer)
                                    : reply.errorMessage();
            if (guard)
                done(Status::failure(
                    u"\"%1\" cannot take the bus name %2: %3"_s.arg(me.processName, me.busName, why)));
            return;
        }
        d->busObject = object;
        {
            // Worker threads in blocking queries read `self` through selfNamed() while this runs
            // on the workspace's thread.
            QMutexLocker lock(&d->selfMutex);
            d->self = me;
        }
        // Sent only once the name is owned, so a program that reacts to the notice by querying
        // finds this one on the bus.
        QDBusMessage notice = QDBusMessage::createSignal(noticePath(), noticeInterface(), noticeMember());
        notice << describe(me);
        // A lost notice is only logged. The name is held and the program can be found, so the
        // announcement still counts as a success.
        if (!d->connection.send(notice))
            qCWarning(lcWorkspace).noquote() << u"\"%1\" runs, but its launch notice could not be sent (%2)"_s.arg(
                me.processName, d->connection.lastError().message());
        debugLine(lcWorkspace(), u"workspace: \"%1\" announced as %2"_s.arg(me.processName, me.busName));
        if (guard)
            done({});
    });
}

std::optional<RunningApplication> Workspace::announced() const
{
    QMutexLocker lock(&d->selfMutex);
    return d->self;
}

void Workspace::setActivationHandler(ActivationHandler handler)
{
    Q_ASSERT(QThread::currentThread() == thread());
    d->activationHandler = std::move(handler);
}

// Lists the names, then asks all programs at once and gathers their answers; the last answer to
// arrive calls `finish`. One deadline covers both rounds: with a timeout of 2000 ms and a listing
// that took 300 ms, the Describe calls get 1700 ms. Programs that do not answer in time are left
// out, and the others are still delivered.
void Workspace::runningApplications(QObject* context, ListHandler done, std::chrono::milliseconds timeout)
{
    Q_ASSERT(isMainThread() && QThread::currentThread() == thread());
    if (!context || !done) {
        qCWarning(lcWorkspace) << "a workspace query needs a context object and a handler";
        return;
    }
    QPointer<QObject> guard(context);
    auto finish = [this, guard, done = std::move(done)](const QList<RunningApplication>& apps) {
        // Done even if the context is gone, because the descriptions are needed later for quit
        // notices.
        remember(apps);
        if (guard)
            done(apps);
    };
    if (!d->ready()) {
        // Queued, so that `done` does not run inside the call here either.
        QMetaObject::invokeMethod(this, [finish] { finish({}); }, Qt::QueuedConnection);
        return;
    }

    const QDeadlineTimer deadline(timeout);
    auto* listing = new QDBusPendingCallWatcher(d->connection.asyncCall(listNamesCall(), remainingMs(deadline)), this);
    connect(listing, &QDBusPendingCallWatcher::finished, this, [this, listing, deadline, finish] {
        listing->deleteLater();
        const QStringList names = ourNames(listing->reply());
        struct Gathering {
            QList<std::optional<RunningApplication>> found;
            qsizetype pending = 0;
        };
        // Shared by the reply handlers, which outlive this one; it is freed with the last of them.
        auto gathering = std::make_shared<Gathering>();
        gathering->found.resize(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (std::optional<RunningApplication> me = d->selfNamed(names[i])) {
                // Answers go into the slot of their name, so the result follows the sorted names
                // and not the order of arrival.
                gathering->found[i] = std::move(me);
                continue;
            }
            // Replies are handled in the event loop, thus after this loop has ended, so the count
            // cannot fall to 0 while calls are still being added.
            ++gathering->pending;
            auto* call = new QDBusPendingCallWatcher(
                d->connection.asyncCall(describeCall(names[i]), remainingMs(deadline)), this);
            connect(call, &QDBusPendingCallWatcher::finished, this, [call, i, name = names[i], gathering, finish] {
                call->deleteLater();
                gathering->found[i] = fromDescribeReply(call->reply(), name);
                if (--gathering->pending == 0)
                    finish(collect(gathering->found));
            });
        }
        // With no names, or with this program's own as the only one, no reply will ever come to
        // trigger `finish`, so it is called here.
        if (gathering->pending == 0)
            finish(collect(gathering->found));
    });
}

// The counterpart of runningApplications() for worker threads, refused on the GUI thread. It does
// not call remember(), because `known` belongs to the main thread. A refusal, a missing bus and a
// failed listing all give an empty list.
QList<RunningApplication> Workspace::runningApplicationsBlocking(std::chrono::milliseconds timeout) const
{
    if (!refuseOnGuiThread("Workspace::runningApplicationsBlocking") || !d->ready())
        return {};
    const QDeadlineTimer deadline(timeout);
    const QStringList names = ourNames(d->connection.call(listNamesCall(), QDBus::Block, remainingMs(deadline)));
    QList<std::optional<RunningApplication>> found(names.size());
    // All programs are asked at once, so the slowest one, not their sum,
    // bounds the wait.
    std::vector<std::pair<qsizetype, QDBusPendingCall>> calls;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (std::optional<RunningApplication> me = d->selfNamed(names[i]))
            found[i] = std::move(me);
        else
            calls.emplace_back(i, d->connection.asyncCall(describeCall(names[i]), remainingMs(deadline)));
    }
    // The waits come one after another, but the calls are already under way with the same
    // deadline, so together they take no longer than the time that was left.
    for (auto& [i, call] : calls) {
        call.waitForFinished();
        found[i] = fromDescribeReply(call.reply(), names[i]);
    }
    return collect(found);
}

void Workspace::findApplication(const QString& processName, QObject* context, FindHandler done,
                                std::chrono::milliseconds timeout)
{
    // Checked here because the wrapper passed on below is never an empty function, so
    // runningApplications() could not notice a missing handler. A null context is still caught
    // there.
    if (!done) {
        qCWarning(lcWorkspace) << "a workspace query needs a context object and a handler";
        return;
    }
    runningApplications(
        context,
        [processName, done = std::move(done)](const QList<RunningApplication>& apps) { done(named(apps, processName)); },
        timeout);
}

std::optional<RunningApplication> Workspace::findApplicationBlocking(const QString& processName,
                                                                     std::chrono::milliseconds timeout) const
{
    // Checked here too, so that the refusal is made in the name of the method that was called.
    if (!refuseOnGuiThread("Workspace::findApplicationBlocking"))
        return std::nullopt;
    return named(runningApplicationsBlocking(timeout), processName);
}

// Finds the program by name, then calls Activate on its bus name. The deadline is set before the
// search, so the search and the call share the one timeout. A program that is not found is
// reported as a failure.
void Workspace::activateApplication(const QString& processName, Windows windows, QObject* context,
                                    StatusHandler done, std::chrono::milliseconds timeout)
{
    if (!done) {
        qCWarning(lcWorkspace) << "a workspace request needs a context object and a handler";
        return;
    }
    const QDeadlineTimer deadline(timeout);
    QPointer<QObject> guard(context);
    findApplication(
        processName, context,
        [this, processName, windows, deadline, guard, done = std::move(done)](
            const std::optional<RunningApplication>& app) {
            if (!app) {
                done(Status::failure(u"no program named \"%1\" runs"_s.arg(processName)));
                return;
            }
            // The program is this one: its windows are raised directly, without a round trip over
            // the bus.
            if (d->selfNamed(app->busName)) {
                activateHere(windows);
                done({});
                return;
            }
            auto* call = new QDBusPendingCallWatcher(
                d->connection.asyncCall(activateCall(app->busName, windows), remainingMs(deadline)), this);
            connect(call, &QDBusPendingCallWatcher::finished, this, [call, processName, guard, done] {
                call->deleteLater();
                // The context may have been destroyed while the call was under way;
                // runningApplications() checked it only up to the end of the search.
                if (!guard)
                    return;
                const QDBusMessage reply = call->reply();
                // Activate returns no value, so a normal reply of any content means success, and
                // an error or a timeout means failure.
                done(reply.type() == QDBusMessage::ReplyMessage
                         ? Status()
                         : Status::failure(u"\"%1\" did not come to the front (%2)"_s.arg(processName,
                                                                                           reply.errorMessage())));
            });
        },
        timeout);
}

Status Workspace::activateApplicationBlocking(const QString& processName, Windows windows,
                                              std::chrono::milliseconds timeout)
{
    if (Status allowed = refuseOnGuiThread("Workspace::activateApplicationBlocking"); !allowed)
        return allowed;
    // Started before the search, so the time spent searching is taken off what the Activate call
    // may use.
    const QDeadlineTimer deadline(timeout);
    const std::optional<RunningApplication> app = findApplicationBlocking(processName, timeout);
    if (!app)
        return Status::failure(u"no program named \"%1\" runs"_s.arg(processName));
    if (d->selfNamed(app->busName)) {
        // Windows belong to the main thread.
        QMetaObject::invokeMethod(this, [this, windows] { activateHere(windows); }, Qt::QueuedConnection);
        return {};
    }
    const QDBusMessage reply =
        d->connection.call(activateCall(app->busName, windows), QDBus::Block, remainingMs(deadline));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return Status::failure(u"\"%1\" did not come to the front (%2)"_s.arg(processName, reply.errorMessage()));
    return {};
}

// Checks the folder, the bundle and its executable in turn, each with its own message, and starts
// the process only when all of them hold. Returns the new process id. Success means the process
// was started, not that it has announced itself.
Result<qint64> Workspace::openApplication(const QString& bundlePath, const QStringList& arguments)
{
    using R = Result<qint64>;
    if (bundlePath.isEmpty())
        return R::failure(u"no application was named"_s);
    const QFileInfo folder(bundlePath);
    if (!folder.exists())
        return R::failure(u"there is no application at \"%1\""_s.arg(bundlePath));
    if (!folder.isDir())
        return R::failure(u"\"%1\" is not an application bundle but a file"_s.arg(bundlePath));
    const Result<Bundle> bundle = Bundle::atPath(bundlePath);
    if (!bundle)
        return R::failure(u"\"%1\" is not an application bundle (%2)"_s.arg(bundlePath, bundle.error()));

    const QVariant executableValue = bundle->infoValue(u"CFBundleExecutable"_s);
    // A value that is not a string counts as missing; it is not converted.
    const QString executable =
        executableValue.typeId() == QMetaType::QString ? executableValue.toString() : QString();
    if (executable.isEmpty())
        return R::failure(u"the application \"%1\" names no executable in its Info.plist"_s.arg(bundlePath));
    // The name comes from a file anyone may have written: it must stay a
    // plain file name inside Contents/MacOS.
    if (!Bundle::isPlainExecutableName(executable))
        return R::failure(u"the application \"%1\" names the executable \"%2\", which is not a file name"_s.arg(
            bundlePath, executable));
    // Built from the path the bundle reports rather than from the argument.
    const QString program = bundle->bundlePath() + u"/Contents/MacOS/"_s + executable;
    const QFileInfo file(program);
    if (!file.exists())
        return R::failure(u"the application \"%1\" has no executable \"%2\""_s.arg(bundlePath, program));
    // isFile() matters besides the permission, since a folder can also carry the executable bit.
    if (!file.isFile() || !file.isExecutable())
        return R::failure(u"the executable \"%1\" of the application \"%2\" is not executable"_s.arg(program,
                                                                                                   bundlePath));

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The new process would otherwise inherit this one's working directory and might depend on
    // where this one was started.
    process.setWorkingDirectory(QDir::homePath());
    // The started program reads end of file at once instead of sharing this process's input.
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    // A detached process goes on running when `process` goes out of scope here or when this
    // program quits.
    if (!process.startDetached(&pid))
        return R::failure(u"could not start \"%1\" (%2)"_s.arg(program, process.errorString()));
    debugLine(lcWorkspace(), u"workspace: started \"%1\" as process %2"_s.arg(program).arg(pid));
    return pid;
}

void Workspace::receiveNotice(const QVariantMap& description, const QString& sender)
{
    // The name is read from the description because the sender of a bus signal appears under its
    // unique name, such as ":1.42", which says nothing about the program.
    const QString busName = textField(description, busNameField());
    const std::optional<RunningApplication> app = fromDescription(description, busName);
    // The prefix is required because the name listener passes on only names that carry it; an
    // entry under another name would never be removed.
    if (!app || !busName.startsWith(busNamePrefix())) {
        qCWarning(lcWorkspace).noquote() << u"dropped a launch notice from %1 that describes no program of ours"_s.arg(
            sender);
        return;
    }
    // Recorded before posting, so the later loss of this name can be turned into a quit notice. A
    // new launch under the same name replaces the old entry.
    d->known.insert(busName, *app);
    d->notices->post(didLaunchApplicationNotification(), NotificationObject(this), noticeInfo(*app));
}

// Lets programs that were started before this workspace began to listen have a quit notice as
// well. No notification is posted, and entries absent from `apps` are kept: nameLeft() is what
// removes them.
void Workspace::remember(const QList<RunningApplication>& apps)
{
    for (const RunningApplication& app : apps) {
        if (!app.busName.isEmpty())
            d->known.insert(app.busName, app);
    }
}

void Workspace::nameLeft(const QString& busName)
{
    const auto found = d->known.constFind(busName);
    // A program that was neither heard launching nor seen in a query has no description to report,
    // so its quit is only logged.
    if (found == d->known.constEnd()) {
        debugLine(lcWorkspace(), u"workspace: %1 left the bus, unheard of before"_s.arg(busName));
        return;
    }
    // Copied first, because erasing the entry invalidates what `found` points to.
    const RunningApplication app = *found;
    // Erased before posting, so an observer that reacts by querying can add a restarted program
    // without having its entry removed afterwards.
    d->known.erase(found);
    debugLine(lcWorkspace(), u"workspace: \"%1\" quit"_s.arg(app.processName));
    d->notices->post(didTerminateApplicationNotification(), NotificationObject(this), noticeInfo(app));
}

// The common end of the activation paths: a call from the bus, and a request in which this program
// names itself. It touches windows, so it has to run on the main thread.
void Workspace::activateHere(Windows windows)
{
    debugLine(lcWorkspace(), windows == Windows::All ? u"workspace: asked to bring every window to the front"_s
                                      : u"workspace: asked to bring the front window forward"_s);
    if (d->activationHandler)
        d->activationHandler(windows);
    else
        raiseWindows(windows);
}

// The default activation: picks one front window among the visible ones, raises the others if
// asked, and gives the front one the focus. Does nothing without a GUI or without a visible
// window.
void Workspace::raiseWindows(Windows windows)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QList<QWindow*> visible;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        switch (window->type()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Drawer:
        case Qt::Tool:
            if (window->isVisible())
                visible << window;
            break;
        default: // pop-ups, tool tips and the like come and go on their own
            break;
        }
    }
    if (visible.isEmpty())
        return;
    // The last focused window may since have been closed or hidden, and then it is not in the
    // list; the last visible window takes its place.
    QWindow* front = d->lastFocused && visible.contains(d->lastFocused.data()) ? d->lastFocused.data()
                                                                               : visible.constLast();
    if (windows == Windows::All) {
        for (QWindow* window : std::as_const(visible)) {
            // The front window is skipped here and raised after the loop, so it ends up above the
            // others.
            if (window != front)
                window->raise();
        }
    }
    front->raise();
    // Raising alone does not give the keyboard focus. This is a request that the window system may
    // decline.
    front->requestActivate();
}

} // namespace tovana

#include "Workspace.moc"

#include "moc_Workspace.cpp"
