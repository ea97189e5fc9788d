/*
 * Runs status items end to end over a private D-Bus: a program publishes an item or a menu, the
 * register lists it, and a panel or host reads and clicks it. The fixture owns the bus, the
 * register's connection and the names of the connections it opened, and the tests play the other
 * parties by sending real method calls. The register, the items and the callers share one thread,
 * so whatever waits for an answer has to keep the event loop turning. A test that looks at the
 * register starts it first, or starts it late on purpose. The tests at the end need no bus and
 * cover icon pixmaps and the notifier that only keeps a list.
 */
#include "PrivateBus.h"
#include "TestSupport.h"

#include "statusnotifier/DBusMenuExporter.h"
#include "statusnotifier/DBusStatusNotifier.h"
#include "statusnotifier/RecordingStatusNotifier.h"
#include "statusnotifier/StatusNotifierItem.h"
#include "statusnotifier/StatusNotifierTypes.h"
#include "statusnotifier/StatusNotifierWatcher.h"

#include <QActionGroup>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using tovana::StatusNotifierItem;
using tovana::StatusNotifierWatcher;
using tovana::test::PrivateBus;
namespace sn = tovana::statusNotifier;

namespace {

// Notes the bus signals it is connected to, by member name.
class SignalLog : public QObject {
    Q_OBJECT

public:
    QStringList members;

public slots:
    void onSignal(const QDBusMessage& message) { members.append(message.member()); }
};

// Sends without blocking and turns the event loop until the reply is in. The objects being called
// live in this same thread, so a blocking call would wait for an answer the thread could not give.
// After ten seconds without one, the result is an invalid message, which fails a check for
// ReplyMessage instead of hanging the test.
QDBusMessage answerOf(const QDBusConnection& connection, const QDBusMessage& call)
{
    QDBusPendingCall pending = connection.asyncCall(call);
    (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 10000);
    return pending.reply();
}

// Addresses the bus daemon itself. Apart from claiming and releasing names, such a call serves as
// a round trip: once it is answered, the bus has dealt with what the same connection sent before
// it.
QDBusMessage busCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                       u"org.freedesktop.DBus"_s, method);
    call.setArguments(arguments);
    return call;
}

QDBusMessage registration(const QString& serviceOrPath)
{
    QDBusMessage call = QDBusMessage::createMethodCall(sn::watcherService(), sn::watcherPath(), sn::watcherInterface(),
                                                       u"RegisterStatusNotifierItem"_s);
    call << serviceOrPath;
    return call;
}

QImage solid(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A private bus with the register of status items on a connection of its
// own, as the menu-bar server runs it, and connections for other programs.
class StatusItems : public ::testing::Test {
protected:
    // The connection was already opened by its member initialiser, so this only checks the result.
    // A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
        ASSERT_TRUE(watcherConnection.isConnected());
    }
    void TearDown() override
    {
        // The register works on watcherConnection, so it is destroyed before that connection's
        // name is given up. Disconnecting a name that a test has already disconnected does
        // nothing.
        watcher.reset();
        for (const QString& name : std::as_const(opened))
            QDBusConnection::disconnectFromBus(name);
    }

    // Qt hands back the existing connection when a name is used twice, so a fresh UUID makes each
    // call a separate program on the bus with its own unique name. The names are kept in order of
    // opening: index 0 is the register's connection, and a test's own start at 1.
    QDBusConnection connect()
    {
        const QString name = u"status-items-test-"_s + QUuid::createUuid().toString(QUuid::Id128);
        opened.append(name);
        return QDBusConnection::connectToBus(bus.address(), name);
    }

    // Starting is not taken to be finished when start() returns; the register is polled until it
    // says it is active, so that calls sent to its name afterwards find it there.
    void startWatcher()
    {
        watcher = std::make_unique<StatusNotifierWatcher>(watcherConnection);
        watcher->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher->isActive(); }, 10000));
    }

    // An item is listed as its bus name directly followed by its object path. With listed set to
    // false this waits for the entry to go away instead. It returns false if the wanted state has
    // not come about in ten seconds.
    bool waitUntilListed(const QString& item, bool listed = true)
    {
        return QTest::qWaitFor([&] { return watcher->registeredItems().contains(item) == listed; }, 10000);
    }

    // Fetches the item's properties in one call, the way a panel does. The map is the reply's
    // first argument, still marshalled, and the caller has to cast it.
    QDBusMessage properties(const QDBusConnection& from, const QString& service)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, sn::itemPath(), u"org.freedesktop.DBus.Properties"_s,
                                                           u"GetAll"_s);
        call << sn::itemInterface();
        return answerOf(from, call);
    }

    // The order of these members matters: connect() runs in the initialiser of watcherConnection
    // and uses both bus and opened, so those two must be declared above it. Destruction runs the
    // other way, so the bus outlives the connection.
    PrivateBus bus;
    QStringList opened;
    QDBusConnection watcherConnection = connect();
    std::unique_ptr<StatusNotifierWatcher> watcher;
};

} // namespace

TEST_F(StatusItems, APublishedItemIsListedUntilItIsWithdrawnOrDestroyed)
{
    startWatcher();
    tovana::DBusStatusNotifier notifier(bus.address());
    auto item = std::make_unique<StatusNotifierItem>(u"tovana-calculator"_s);
    StatusNotifierItem other(u"tovana-other"_s);
    notifier.publish(*item);
    // The repeat is deliberate: publishing an item that is already out must not add a second
    // entry, which the count of 2 below checks.
    notifier.publish(*item);
    notifier.publish(other);
    const QString first = notifier.busNameOf(*item) + sn::itemPath();
    const QString second = notifier.busNameOf(other) + sn::itemPath();
    // The name holds the process id and then a part that differs between items, so one program can
    // have several. Process 1234 would get names that begin with org.kde.StatusNotifierItem-1234-.
    EXPECT_TRUE(first.startsWith(u"org.kde.StatusNotifierItem-%1-"_s.arg(QCoreApplication::applicationPid())));
    ASSERT_TRUE(waitUntilListed(first));
    ASSERT_TRUE(waitUntilListed(second));
    EXPECT_EQ(watcher->registeredItems().size(), 2) << "published twice, listed once";

    notifier.withdraw(*item);
    EXPECT_FALSE(notifier.isPublished(*item));
    EXPECT_TRUE(waitUntilListed(first, false)) << "withdrawing gives the name up, and the item goes";
    notifier.publish(*item);
    // Publishing again takes a new bus name, so waiting for this entry cannot be satisfied by a
    // leftover of the first one. It is worked out now because the name can no longer be asked for
    // once the item is destroyed below.
    const QString again = notifier.busNameOf(*item) + sn::itemPath();
    EXPECT_NE(again, first);
    ASSERT_TRUE(waitUntilListed(again));

    item.reset();
    EXPECT_TRUE(waitUntilListed(again, false)) << "an item destroyed goes too";
    EXPECT_EQ(watcher->registeredItems(), QStringList{second});
}

TEST_F(StatusItems, ItemsPublishedBeforeTheRegisterStartsRegisterWhenItDoes)
{
    tovana::DBusStatusNotifier notifier(bus.address());
    StatusNotifierItem item(u"early"_s);
    notifier.publish(item);
    // Gives the publishing time to run its course with no register on the bus. The item can then
    // be listed only if the notifier notices the register turning up later.
    QTest::qWait(100);
    startWatcher();
    EXPECT_TRUE(waitUntilListed(notifier.busNameOf(item) + sn::itemPath()));
}

// A program registers its own items only: its unique name, a well-known
// name it owns, or an object path of its own.
TEST_F(StatusItems, RefusesToRegisterAnItemUnderAnotherProgramsName)
{
    startWatcher();
    // Held in an optional so that the handle can be dropped in the middle of the test, when this
    // program leaves the bus.
    auto caller = std::make_optional(connect());
    QDBusConnection someoneElse = connect();
    // Both names must really be owned before the cases run. Otherwise the refusal for the other
    // program's name would look just like the one for a name nobody owns.
    ASSERT_EQ(answerOf(someoneElse, busCall(u"RequestName"_s, {u"org.example.SomeoneElse"_s, 4u})).arguments().value(0).toUInt(), 1u);
    ASSERT_EQ(answerOf(*caller, busCall(u"RequestName"_s, {u"org.example.Caller"_s, 4u})).arguments().value(0).toUInt(), 1u);
    const QString me = caller->baseService();

    // A well-formed name the caller does not own gives AccessDenied, and a malformed name or path
    // gives InvalidArgs. For accepted arguments the register completes the entry: a bare name gets
    // /StatusNotifierItem appended, and a path gets the caller's unique name in front, so
    // /org/example/Item from :1.5 is listed as :1.5/org/example/Item.
    const struct {
        const char* what;
        QString argument;
        QString error; // empty: accepted
        QString listed;
    } cases[] = {
        {"someone else's well-known name", u"org.example.SomeoneElse"_s, u"org.freedesktop.DBus.Error.AccessDenied"_s, {}},
        {"someone else's unique name", someoneElse.baseService(), u"org.freedesktop.DBus.Error.AccessDenied"_s, {}},
        {"a name nobody owns", u"org.example.Nobody"_s, u"org.freedesktop.DBus.Error.AccessDenied"_s, {}},
        {"not a bus name", u"not a name"_s, u"org.freedesktop.DBus.Error.InvalidArgs"_s, {}},
        {"not an object path", u"/bad//path"_s, u"org.freedesktop.DBus.Error.InvalidArgs"_s, {}},
        {"its own unique name", me, {}, me + u"/StatusNotifierItem"_s},
        {"its own well-known name", u"org.example.Caller"_s, {}, u"org.example.Caller/StatusNotifierItem"_s},
        {"an object path of its own", u"/org/example/Item"_s, {}, me + u"/org/example/Item"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QDBusMessage reply = answerOf(*caller, registration(c.argument));
        // A reply that is not an error is turned into an empty string, which matches the empty
        // error of the accepted cases, so one comparison serves both kinds.
        EXPECT_EQ(reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString(), c.error);
        if (!c.listed.isEmpty()) {
            EXPECT_TRUE(waitUntilListed(c.listed));
        }
    }
    // Three of the eight arguments are accepted, so the five refused ones must have left no entry
    // behind.
    EXPECT_EQ(watcher->registeredItems().size(), 3);

    // A well-known name that changes hands takes its item with it; the
    // others go when the program leaves the bus.
    ASSERT_EQ(answerOf(*caller, busCall(u"ReleaseName"_s, {u"org.example.Caller"_s})).arguments().value(0).toUInt(), 1u);
    // The caller is still connected here, so this entry goes because of the released name alone.
    EXPECT_TRUE(waitUntilListed(u"org.example.Caller/StatusNotifierItem"_s, false));
    // A Qt connection stays open while a handle or its registered name still refers to it.
    // Dropping the handle and then the name closes it, and the bus sees the program leave. Index 1
    // is the caller, as only the register's connection was opened before it.
    caller.reset();
    QDBusConnection::disconnectFromBus(opened.at(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher->registeredItems().isEmpty(); }, 10000))
        << watcher->registeredItems().join(u' ').toStdString();
}

TEST_F(StatusItems, HostsAreCountedWhileTheyAreOnTheBus)
{
    startWatcher();
    // Both spies are set up before the host appears, so the counts at the end cover its whole
    // stay.
    QSignalSpy hostCame(watcher.get(), &StatusNotifierWatcher::StatusNotifierHostRegistered);
    QSignalSpy hostWent(watcher.get(), &StatusNotifierWatcher::StatusNotifierHostUnregistered);
    {
        // The inner block ends the life of this handle, so that disconnecting the name after it
        // really closes the connection. That name is the last in the list because the host was the
        // last to connect.
        QDBusConnection host = connect();
        QDBusMessage call = QDBusMessage::createMethodCall(sn::watcherService(), sn::watcherPath(),
                                                           sn::watcherInterface(), u"RegisterStatusNotifierHost"_s);
        call << host.baseService();
        EXPECT_EQ(answerOf(host, call).type(), QDBusMessage::ReplyMessage);
        // Checked without waiting: by the time the call is answered, the host has to be counted.
        EXPECT_TRUE(watcher->isHostRegistered());
    }
    QDBusConnection::disconnectFromBus(opened.last());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher->isHostRegistered(); }, 10000));
    EXPECT_EQ(hostCame.count(), 1);
    EXPECT_EQ(hostWent.count(), 1);
}

TEST_F(StatusItems, TheItemShowsItsIconTitleToolTipAndMenuAndTakesClicks)
{
    startWatcher();
    tovana::DBusStatusNotifier notifier(bus.address());
    StatusNotifierItem item(u"tovana-calculator"_s);
    item.setIcon(solid(64, Qt::blue));
    item.setTitle(u"Calculator"_s);
    item.setToolTip(u"Tovana Calculator"_s);
    QMenu menu;
    item.setMenu(&menu);
    notifier.publish(item);
    // Being listed shows that the item has its name on the bus, so the panel's calls below have
    // something to reach.
    ASSERT_TRUE(waitUntilListed(notifier.busNameOf(item) + sn::itemPath()));

    QDBusConnection panel = connect();
    const QDBusMessage reply = properties(panel, notifier.busNameOf(item));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // Nested structures such as ToolTip and IconPixmap stay marshalled inside the map after this
    // cast. The sn::read functions unpack them and return an empty optional if they cannot, hence
    // the has_value() checks.
    const auto all = qdbus_cast<QVariantMap>(reply.arguments().value(0).value<QDBusArgument>());
    EXPECT_EQ(all.value(u"Id"_s).toString(), u"tovana-calculator"_s);
    EXPECT_EQ(all.value(u"Title"_s).toString(), u"Calculator"_s);
    EXPECT_EQ(all.value(u"Status"_s).toString(), u"Active"_s);
    EXPECT_EQ(all.value(u"Category"_s).toString(), u"ApplicationStatus"_s);
    EXPECT_FALSE(all.value(u"ItemIsMenu"_s).toBool());
    EXPECT_EQ(all.value(u"Menu"_s).value<QDBusObjectPath>().path(), sn::menuPath());
    const std::optional<sn::ToolTip> toolTip = sn::readToolTip(all.value(u"ToolTip"_s));
    ASSERT_TRUE(toolTip.has_value());
    EXPECT_EQ(toolTip->title, u"Tovana Calculator"_s);
    const std::optional<sn::IconPixmaps> pixmaps = sn::readIconPixmaps(all.value(u"IconPixmap"_s));
    ASSERT_TRUE(pixmaps.has_value());
    ASSERT_FALSE(pixmaps->isEmpty());
    EXPECT_EQ(pixmaps->first().width, 64) << "the icon as drawn, then smaller copies";
    EXPECT_EQ(sn::imageFromPixmaps(*pixmaps, 22).pixel(10, 10), QColor(Qt::blue).rgba());

    // What the panel hears of changes, and what its clicks do.
    SignalLog heard;
    // Subscribing sends a match rule to the bus and does not wait for it to take effect. The bus
    // handles one connection's messages in order, so the answer to the GetId call below shows that
    // the four rules are in place. Without it, the first changes could go by unheard.
    for (const QString& member : {u"NewTitle"_s, u"NewIcon"_s, u"NewToolTip"_s, u"NewStatus"_s})
        panel.connect(notifier.busNameOf(item), sn::itemPath(), sn::itemInterface(), member, &heard,
                      SLOT(onSignal(QDBusMessage)));
    // The panel's subscriptions reach the bus before the changes do.
    (void)answerOf(panel, busCall(u"GetId"_s, {}));
    item.setTitle(u"Sums"_s);
    item.setIcon(solid(22, Qt::red));
    item.setToolTip(u"Sums"_s);
    // This change has no signal of its own name: the panel hears of it as NewStatus, the fourth
    // entry expected below.
    item.setItemIsMenu(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.members.size() >= 4; }, 10000));
    // The lists are compared in order, as the signals of one sender arrive in the order they were
    // sent. A change announced twice would also fail here.
    EXPECT_EQ(heard.members, (QStringList{u"NewTitle"_s, u"NewIcon"_s, u"NewToolTip"_s, u"NewStatus"_s}));
    const auto changed = qdbus_cast<QVariantMap>(properties(panel, notifier.busNameOf(item)).arguments().value(0).value<QDBusArgument>());
    EXPECT_EQ(changed.value(u"Title"_s).toString(), u"Sums"_s);
    EXPECT_TRUE(changed.value(u"ItemIsMenu"_s).toBool());

    item.setItemIsMenu(false);
    QSignalSpy activated(&item, &StatusNotifierItem::activated);
    QDBusMessage activate = QDBusMessage::createMethodCall(notifier.busNameOf(item), sn::itemPath(), sn::itemInterface(),
                                                           u"Activate"_s);
    // The two integers are the place of the click, and they come out of the item's signal as a
    // single QPoint.
    activate << 120 << 12;
    EXPECT_EQ(answerOf(panel, activate).type(), QDBusMessage::ReplyMessage);
    // The reply says only that the call was taken, so the signal is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, 5000));
    EXPECT_EQ(activated.at(0).at(0).toPoint(), QPoint(120, 12));
}

// The menu as a panel reads it: texts with the bus's mnemonics, states,
// separators and submenus; a click runs the action here.
TEST_F(StatusItems, TheMenuGoesOnTheBusWithItsEntriesAndTheirClicks)
{
    // The layout read back further down keeps the order of these entries: 0 is Open Calculator, 1
    // the separator, 2 the checked entry, 3 Off, 4 Hidden and 5 the submenu.
    QMenu menu;
    QAction* open = menu.addAction(u"&Open Calculator"_s);
    menu.addSeparator();
    // Qt marks a mnemonic with & and writes a plain ampersand as &&, while on the bus the mark is
    // _ and a plain underscore is doubled. This text therefore has to come out as "Under__score &
    // more", and "&Open" as "_Open".
    QAction* check = menu.addAction(u"Under_score && more"_s);
    check->setCheckable(true);
    check->setChecked(true);
    QAction* off = menu.addAction(u"Off"_s);
    off->setEnabled(false);
    // A hidden entry is still sent, marked as not visible, and that is why the panel counts six
    // children and not five.
    menu.addAction(u"Hidden"_s)->setVisible(false);
    QMenu* more = menu.addMenu(u"More"_s);
    // An action group is exclusive unless told otherwise, and that is what makes its entries radio
    // buttons on the bus, where a lone checkable action is a check mark.
    auto* group = new QActionGroup(more);
    for (const QString& text : {u"One"_s, u"Two"_s}) {
        QAction* choice = more->addAction(text);
        choice->setCheckable(true);
        group->addAction(choice);
    }
    group->actions().at(1)->setChecked(true);

    tovana::DBusMenuExporter exporter(&menu);
    QDBusConnection program = connect();
    // The exporter is put on the bus by hand, without a notifier. Its signals must be exported
    // too, or LayoutUpdated would never reach the panel.
    ASSERT_TRUE(program.registerObject(sn::menuPath(), &exporter,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                           | QDBusConnection::ExportAllProperties));
    QDBusConnection panel = connect();
    QDBusMessage get = QDBusMessage::createMethodCall(program.baseService(), sn::menuPath(), sn::menuInterface(), u"GetLayout"_s);
    // With these arguments the answer holds the whole tree, with the submenu's own entries nested
    // in it, as the checks on entries[5] rely on.
    get << 0 << -1 << QStringList();
    const QDBusMessage reply = answerOf(panel, get);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const std::optional<sn::MenuLayoutItem> layout = sn::readMenuLayout(reply.arguments().value(1).value<QDBusArgument>());
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(layout->children.size(), 6);
    const auto& entries = layout->children;
    EXPECT_EQ(entries[0].properties.value(u"label"_s).toString(), u"_Open Calculator"_s);
    EXPECT_EQ(entries[1].properties.value(u"type"_s).toString(), u"separator"_s);
    EXPECT_EQ(entries[2].properties.value(u"label"_s).toString(), u"Under__score & more"_s);
    EXPECT_EQ(entries[2].properties.value(u"toggle-type"_s).toString(), u"checkmark"_s);
    EXPECT_EQ(entries[2].properties.value(u"toggle-state"_s).toInt(), 1);
    // A property that is absent counts as true here, so this passes only if the exporter sends
    // false outright. The same goes for visible on the next line.
    EXPECT_FALSE(entries[3].properties.value(u"enabled"_s, true).toBool());
    EXPECT_FALSE(entries[4].properties.value(u"visible"_s, true).toBool());
    EXPECT_EQ(entries[5].properties.value(u"children-display"_s).toString(), u"submenu"_s);
    ASSERT_EQ(entries[5].children.size(), 2);
    EXPECT_EQ(entries[5].children[1].properties.value(u"toggle-type"_s).toString(), u"radio"_s);
    EXPECT_EQ(entries[5].children[1].properties.value(u"toggle-state"_s).toInt(), 1);

    SignalLog heard;
    panel.connect(program.baseService(), sn::menuPath(), sn::menuInterface(), u"LayoutUpdated"_s, &heard,
                  SLOT(onSignal(QDBusMessage)));
    (void)answerOf(panel, busCall(u"GetId"_s, {}));

    QSignalSpy triggered(open, &QAction::triggered);
    QSignalSpy shown(&menu, &QMenu::aboutToShow);
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(program.baseService(), sn::menuPath(), sn::menuInterface(), u"AboutToShow"_s);
    aboutToShow << 0;
    EXPECT_EQ(answerOf(panel, aboutToShow).type(), QDBusMessage::ReplyMessage);
    // The count is read without another wait, so the menu must have announced itself before the
    // reply was sent. This gives a program the chance to fill its menu before the panel draws it.
    EXPECT_EQ(shown.count(), 1);
    QDBusMessage click = QDBusMessage::createMethodCall(program.baseService(), sn::menuPath(), sn::menuInterface(), u"Event"_s);
    // The id comes from the layout just read. The types matter as well, since Qt matches a call to
    // a slot by its signature: the data has to travel as a D-Bus variant, not as a bare integer,
    // and the last value has to be unsigned.
    click << entries[0].id << u"clicked"_s << QVariant::fromValue(QDBusVariant(0)) << 0u;
    EXPECT_EQ(answerOf(panel, click).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return triggered.count() == 1; }, 5000));
    // Copies of a QDBusMessage share their data, so setting new arguments here changes click as
    // well. That does no harm because click has already been sent and answered, but it must not be
    // reused after this point.
    QDBusMessage disabled = click;
    disabled.setArguments({entries[3].id, u"clicked"_s, QVariant::fromValue(QDBusVariant(0)), 0u});
    (void)answerOf(panel, disabled);
    // Nothing signals that a click was ignored, so a short wait gives a wrongly triggered action
    // time to show up before the count is read.
    QTest::qWait(20);
    EXPECT_EQ(triggered.count(), 1) << "a disabled entry does nothing";

    // An entry added after the export must make the exporter tell the panel that its layout is out
    // of date.
    menu.addAction(u"Later"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.members.contains(u"LayoutUpdated"_s); }, 10000));
}

// Nests 24 submenus and counts how many levels reach the panel. The check can hold only while
// sn::maxMenuDepth is no larger than 24, so raising the limit beyond that means building a deeper
// menu here.
TEST_F(StatusItems, AMenuDeeperThanAPanelShowsIsCutOff)
{
    QMenu menu;
    QMenu* level = &menu;
    for (int depth = 0; depth < 24; ++depth)
        level = level->addMenu(u"Level %1"_s.arg(depth));
    tovana::DBusMenuExporter exporter(&menu);
    QDBusConnection program = connect();
    ASSERT_TRUE(program.registerObject(sn::menuPath(), &exporter, QDBusConnection::ExportAllSlots));
    QDBusMessage get = QDBusMessage::createMethodCall(program.baseService(), sn::menuPath(), sn::menuInterface(), u"GetLayout"_s);
    get << 0 << -1 << QStringList();
    const std::optional<sn::MenuLayoutItem> layout =
        sn::readMenuLayout(answerOf(connect(), get).arguments().value(1).value<QDBusArgument>());
    ASSERT_TRUE(layout.has_value());
    int depth = 0;
    // Each menu has a single entry, so following the first child leads to the deepest one sent.
    // The root does not count: a root with one childless entry gives a depth of 1.
    for (const sn::MenuLayoutItem* entry = &*layout; !entry->children.isEmpty(); entry = &entry->children.first())
        ++depth;
    EXPECT_EQ(depth, sn::maxMenuDepth);
}

TEST(StatusNotifierTypes, ReadsOnlyWellFormedIconPixmaps)
{
    const sn::IconPixmaps pixmaps = sn::pixmapsFromImage(solid(300, Qt::green));
    ASSERT_FALSE(pixmaps.isEmpty());
    EXPECT_EQ(pixmaps.first().width, 256) << "larger icons are scaled down for the bus";
    QList<int> sides;
    for (const sn::IconPixmap& pixmap : pixmaps)
        sides.append(pixmap.width);
    // An icon of 300 goes out as 256, its upper limit here, followed by the fixed smaller sizes in
    // falling order.
    EXPECT_EQ(sides, (QList<int>{256, 48, 32, 22, 16}));

    // A pixmap needs four bytes for each pixel, so 4 by 4 takes 64 and 63 is too few. The 2000 by
    // 1 case has the right 8000 bytes and is refused for its width alone. An unusable size is
    // passed over and does not spoil the list: with 3 bytes for the 4 by 4, the 2 by 2 with its 16
    // bytes is used.
    const struct {
        const char* what;
        sn::IconPixmaps pixmaps;
        bool readable;
    } cases[] = {
        {"one good size", {{4, 4, QByteArray(64, '\xff')}}, true},
        {"too few bytes", {{4, 4, QByteArray(63, '\xff')}}, false},
        {"a negative width", {{-4, 4, QByteArray(64, '\xff')}}, false},
        {"too large", {{2000, 1, QByteArray(8000, '\xff')}}, false},
        {"a bad size beside a good one", {{4, 4, QByteArray(3, '\xff')}, {2, 2, QByteArray(16, '\xff')}}, true},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!sn::imageFromPixmaps(c.pixmaps, 18).isNull(), c.readable);
    }
    // The smallest size at least as large as asked for, scaled to it.
    const sn::IconPixmaps sizes = {{16, 16, QByteArray(16 * 16 * 4, '\x10')}, {22, 22, QByteArray(22 * 22 * 4, '\x20')},
                                   {64, 64, QByteArray(64 * 64 * 4, '\x40')}};
    // Each size is filled with its own byte value, so the red channel tells which one was picked.
    // For 18, the 16 is too small and the 22 is scaled down, giving 0x20. For 100 none is large
    // enough, and the largest, 64, is used, giving 0x40.
    EXPECT_EQ(sn::imageFromPixmaps(sizes, 18).size(), QSize(18, 18));
    EXPECT_EQ(qRed(sn::imageFromPixmaps(sizes, 18).pixel(9, 9)), 0x20);
    EXPECT_EQ(qRed(sn::imageFromPixmaps(sizes, 100).pixel(50, 50)), 0x40);
}

TEST(RecordingStatusNotifier, ListsWhatIsPublishedUntilItIsWithdrawnOrGone)
{
    tovana::RecordingStatusNotifier notifier;
    StatusNotifierItem kept(u"kept"_s);
    auto gone = std::make_unique<StatusNotifierItem>(u"gone"_s);
    notifier.publish(kept);
    notifier.publish(*gone);
    // Publishing again neither adds a second entry nor moves the first: the list keeps the order
    // of first publication.
    notifier.publish(kept);
    EXPECT_EQ(notifier.published(), (QList<StatusNotifierItem*>{&kept, gone.get()}));
    // Destroying an item without withdrawing it must take it off the list, or the notifier would
    // be left with a dangling pointer.
    gone.reset();
    EXPECT_EQ(notifier.published(), QList<StatusNotifierItem*>{&kept});
    notifier.withdraw(kept);
    EXPECT_FALSE(notifier.isPublished(kept));
}

#include "StatusNotifierTest.moc"
