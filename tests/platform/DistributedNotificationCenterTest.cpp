/*
 * Exercises the distributed notification centre over a real D-Bus session bus and in process.
 * Recorders register first, then the test posts and waits until the expected notifications arrive,
 * because delivery comes later and not inside the post call. One parameterised fixture runs the
 * same tests against both kinds of centre; the separate tests at the end cover a second process,
 * malformed signals and a bus that cannot be reached. To show that something was not delivered,
 * the tests send a later notification that must arrive and then look at what came before it.
 */
#include "NotificationEcho.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "notify/DistributedNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <optional>

using namespace Qt::StringLiterals;

using namespace tovana;
using test::NotificationRecorder;
using test::echo::typedText;

namespace {

// Every test run shares one session bus with the others that ctest runs at
// the same time, so each test talks under names of its own.
QString uniquePrefix()
{
    // Id128 gives 32 hexadecimal digits without braces or hyphens, so the prefix holds no dot of
    // its own and the one added by name() separates it from the leaf.
    return u"TovanaTest-"_s + QUuid::createUuid().toString(QUuid::Id128);
}

bool haveSessionBus()
{
    return QDBusConnection::sessionBus().isConnected();
}

// GTEST_SKIP returns from the function it stands in, so this must be used directly in a test body
// or SetUp, not in a helper that the test calls.
#define SKIP_WITHOUT_SESSION_BUS()                                                                                     \
    if (!haveSessionBus())                                                                                             \
    GTEST_SKIP() << "no D-Bus session bus: run the tests under dbus-run-session"

// Collects the notification centres' warnings while it lives.
class CapturedWarnings {
public:
    // Only one instance may live at a time, since the handler finds it through a single static
    // pointer.
    CapturedWarnings() : m_previous(qInstallMessageHandler(&CapturedWarnings::handle)) { s_current = this; }
    ~CapturedWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    QStringList lines() const
    {
        // Messages may be logged from other threads, so the list is copied under the same lock
        // that guards appending.
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    // Takes only warnings of the category "tovana.notify", which are then kept out of the normal
    // output. The rest passes on to the handler that was installed before.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        CapturedWarnings* self = s_current;
        if (self && type == QtWarningMsg && qstrcmp(context.category, "tovana.notify") == 0) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << message;
        } else if (self && self->m_previous) {
            self->m_previous(type, context, message);
        }
    }

    // Qt's message handler is a plain function without a context argument, so the instance has to
    // be reachable statically.
    static inline CapturedWarnings* s_current = nullptr;
    QtMessageHandler m_previous;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// A missing optional means the post carries no object or dictionary at all, which differs from
// carrying an empty one.
struct Post {
    std::optional<QString> object;
    std::optional<QVariantMap> userInfo;
};

// The rows that tell "nothing" from "empty" for both the object and the
// dictionary, and carry the full sample once.
const std::vector<Post>& nothingAndEmptyRows()
{
    // The first four rows are the combinations of absent and empty for the two parts; the fifth
    // has real content in both.
    static const std::vector<Post> rows = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, QVariantMap()},
        {QString(), QVariantMap()},
        {u"3 1 0"_s, test::echo::sampleUserInfo()},
    };
    return rows;
}

enum class Kind { SessionBus, InProcess };

// GoogleTest finds this by argument lookup and uses it to print the parameter in its messages, so
// it must stay in the same namespace as Kind.
void PrintTo(Kind kind, std::ostream* os)
{
    *os << (kind == Kind::SessionBus ? "on the session bus" : "in process");
}

// The behaviour every distributed centre shares, on the bus and in the
// in-process stand-in that other tests use, so the stand-in cannot drift.
class DistributedCentreTest : public ::testing::TestWithParam<Kind> {
protected:
    // Without a bus the skip returns here before centre is set. GoogleTest then leaves out the
    // test body, so the tests can use centre without checking it.
    void SetUp() override
    {
        if (GetParam() == Kind::SessionBus) {
            SKIP_WITHOUT_SESSION_BUS();
            centre = DistributedNotificationCenter::createOnSessionBus();
        } else {
            centre = DistributedNotificationCenter::createInProcess();
        }
    }

    QString name(const QString& leaf) const { return prefix + u'.' + leaf; }

    // Every-name observers on the bus also hear the tests that run beside
    // this one: "<leaf>-<object>" of this test's notifications only.
    QStringList ours(const NotificationRecorder& recorder) const
    {
        // A notification named prefix + ".First" with the object "7" becomes "First-7". One
        // without an object ends in the hyphen, as in "Good-", and so does one with an empty text.
        QStringList result;
        for (const Notification& n : recorder.notifications()) {
            if (n.name.startsWith(prefix + u'.'))
                result << n.name.mid(prefix.size() + 1) + u'-' + n.object.text().value_or(QString());
        }
        return result;
    }

    // GoogleTest builds a new fixture for each test, so each gets its own prefix.
    const QString prefix = uniquePrefix();
    std::unique_ptr<DistributedNotificationCenter> centre;
};

} // namespace

TEST_P(DistributedCentreTest, ThePosterHearsItsOwnPostOnlyAfterPostHasReturned)
{
    NotificationRecorder heard(*centre, name(u"Saved"_s));
    ASSERT_TRUE(heard.status().ok()) << heard.status().error().toStdString();

    ASSERT_TRUE(centre->post(name(u"Saved"_s)).ok());
    // Delivery has to wait for the event loop, even in process. A centre that called observers
    // from within post would already count 1 here.
    EXPECT_EQ(heard.count(), 0);
    ASSERT_TRUE(heard.waitForCount(1));
    EXPECT_EQ(heard.names(), QStringList{name(u"Saved"_s)});
}

TEST_P(DistributedCentreTest, KeepsNoObjectApartFromTheEmptyTextAndEveryValueItsType)
{
    NotificationRecorder heard(*centre, name(u"Changed"_s));
    const auto& rows = nothingAndEmptyRows();
    for (const Post& row : rows)
        ASSERT_TRUE(centre->post(name(u"Changed"_s), row.object, row.userInfo).ok());
    ASSERT_TRUE(heard.waitForCount(qsizetype(rows.size())));

    ASSERT_EQ(heard.count(), qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // The typed text is compared because plain equality could hide a changed type or an absent
        // value that came back empty.
        EXPECT_EQ(typedText(heard.notifications()[qsizetype(i)]), typedText(rows[i].object, rows[i].userInfo));
    }
    const QVariantMap sample = heard.notifications().back().userInfo.toMap();
    // The two checks name the types directly: a flag must not come back as a number, nor a 64-bit
    // integer as a flag or a narrower one.
    EXPECT_EQ(sample.value(u"flag"_s).typeId(), QMetaType::Bool);
    EXPECT_EQ(sample.value(u"one"_s).typeId(), QMetaType::LongLong);
}

TEST_P(DistributedCentreTest, DeliversSeveralPostsInPostingOrder)
{
    // The empty name observes every notification, so the recorder sees both names in one sequence.
    NotificationRecorder heard(*centre, QString());
    constexpr int posts = 40;
    QStringList sent;
    for (int i = 0; i < posts; ++i) {
        // Every third post, starting with the first, is "Second" (0, 3, 6 and so on). Mixing names
        // shows that order holds across names and not just within one.
        const QString leaf = i % 3 ? u"First"_s : u"Second"_s;
        ASSERT_TRUE(centre->post(name(leaf), QString::number(i)).ok());
        sent << leaf + u'-' + QString::number(i);
    }
    // Counts through ours(), since posts of other tests on the bus would make the recorder's raw
    // count reach 40 too soon.
    ASSERT_TRUE(heard.waitUntil([&] { return ours(heard).size() >= posts; }));
    EXPECT_EQ(ours(heard), sent);
}

TEST_P(DistributedCentreTest, AnObjectFilterHearsOnlyPostsWithAnEqualText)
{
    NotificationRecorder filtered(*centre, name(u"Pane"_s), u"Alarms"_s);
    // An empty text is a filter in its own right, not the lack of one: it matches the post with an
    // empty object but not the post without an object.
    NotificationRecorder filteredEmpty(*centre, name(u"Pane"_s), QString());
    // Registered last, so that when it has everything the others have had their turn.
    NotificationRecorder all(*centre, name(u"Pane"_s));
    const std::optional<QString> objects[] = {u"Alarms"_s, std::nullopt, QString(), u"alarms"_s, u"Alarms"_s};
    for (const auto& object : objects)
        ASSERT_TRUE(centre->post(name(u"Pane"_s), object).ok());
    ASSERT_TRUE(all.waitForCount(std::size(objects)));

    // The two "Alarms" posts match. The lower-case "alarms" does not, because the comparison is
    // case-sensitive.
    EXPECT_EQ(filtered.count(), 2);
    ASSERT_EQ(filteredEmpty.count(), 1);
    EXPECT_EQ(filteredEmpty.notifications()[0].object.text(), QString());
}

TEST_P(DistributedCentreTest, RemovedObserversHearNothingMore)
{
    // One owner holds observers for two names, so that removal by name and removal by owner can be
    // told apart.
    QObject owner;
    int byName = 0, byOwner = 0;
    ASSERT_TRUE(centre->addObserver(&owner, name(u"A"_s), [&](const Notification&) { ++byName; }).ok());
    ASSERT_TRUE(centre->addObserver(&owner, name(u"B"_s), [&](const Notification&) { ++byOwner; }).ok());
    NotificationRecorder gone(*centre, name(u"A"_s));
    NotificationRecorder sentinel(*centre, name(u"B"_s));

    // Drops the owner's observer for "A" alone. Its observer for "B" and the other recorder on "A"
    // must keep working, which the counts of 1 below show.
    centre->removeObserver(&owner, name(u"A"_s));
    ASSERT_TRUE(centre->post(name(u"A"_s)).ok());
    ASSERT_TRUE(centre->post(name(u"B"_s)).ok());
    // "B" is posted after "A", so when it has arrived the delivery of "A" is over and a count of 0
    // means it was not heard.
    ASSERT_TRUE(sentinel.waitForCount(1));
    EXPECT_EQ(byName, 0);
    EXPECT_EQ(byOwner, 1);
    EXPECT_EQ(gone.count(), 1);

    // Without a name, removal covers whatever the owner still observes; here that is "B". The
    // recorder is removed in the same way, as its own owner.
    centre->removeObserver(&owner);
    centre->removeObserver(&gone);
    ASSERT_TRUE(centre->post(name(u"A"_s)).ok());
    ASSERT_TRUE(centre->post(name(u"B"_s)).ok());
    ASSERT_TRUE(sentinel.waitForCount(2));
    EXPECT_EQ(byOwner, 1);
    EXPECT_EQ(gone.count(), 1);
}

TEST_P(DistributedCentreTest, DeliversOnTheMainThreadWhatAnotherThreadPosted)
{
    QObject owner;
    QThread* deliveredOn = nullptr;
    ASSERT_TRUE(centre->addObserver(&owner, name(u"Fetched"_s), [&](const Notification&) {
                          deliveredOn = QThread::currentThread();
                      }).ok());
    NotificationRecorder heard(*centre, name(u"Fetched"_s));

    Status posted;
    std::unique_ptr<QThread> worker(QThread::create([&] { posted = centre->post(name(u"Fetched"_s)); }));
    worker->start();
    // This wait blocks without running the main event loop, so post must finish on the worker
    // without help from the main thread. It also makes reading posted afterwards free of a race.
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(posted.ok()) << posted.error().toStdString();
    ASSERT_TRUE(heard.waitForCount(1));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST_P(DistributedCentreTest, RefusesToPostWhatCannotTravelAndSendsNothing)
{
    // Listens to every name, so a "Bad" notification that slipped out would show up beside "Good"
    // at the end.
    NotificationRecorder heard(*centre, QString());
    // The nested row puts the unsupported value in a list inside a dictionary, so checking only
    // the top level would miss it. In the last row the blob alone already has the maximum number
    // of bytes, before its key and any encoding are added.
    const struct {
        const char* row;
        QString name;
        QVariantMap userInfo;
    } cases[] = {
        {"no name", QString(), {}},
        {"a value that is not a property-list type", name(u"Bad"_s), {{u"where"_s, QPoint(1, 2)}}},
        {"a nested value that is not a property-list type", name(u"Bad"_s),
         {{u"outer"_s, QVariantMap{{u"inner"_s, QVariantList{QPoint(1, 2)}}}}}},
        {"a dictionary too large to carry", name(u"Bad"_s),
         {{u"blob"_s, QByteArray(DistributedNotificationCenter::maxUserInfoBytes, 'x')}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const Status posted = centre->post(c.name, std::nullopt, c.userInfo);
        EXPECT_FALSE(posted.ok());
        EXPECT_FALSE(posted.error().isEmpty());
    }
    // Posted last as a marker: since posts arrive in order, anything sent by mistake would stand
    // before "Good-".
    ASSERT_TRUE(centre->post(name(u"Good"_s)).ok());
    ASSERT_TRUE(heard.waitUntil([&] { return !ours(heard).isEmpty(); }));
    EXPECT_EQ(ours(heard), QStringList{u"Good-"_s});
}

INSTANTIATE_TEST_SUITE_P(Centres, DistributedCentreTest, ::testing::Values(Kind::SessionBus, Kind::InProcess),
                         [](const ::testing::TestParamInfo<Kind>& row) {
                             // GoogleTest allows only letters, digits and underscores in test
                             // names, so the wording of PrintTo with its spaces cannot serve here.
                             return row.param == Kind::SessionBus ? "OnTheSessionBus" : "InProcess";
                         });

TEST(DistributedNotificationCenter, TypesObjectsAndOrderSurviveBothWaysBetweenTwoProcesses)
{
    SKIP_WITHOUT_SESSION_BUS();
    namespace echo = test::echo;
    const QString prefix = uniquePrefix();
    auto centre = DistributedNotificationCenter::createOnSessionBus();
    // Both recorders must exist before the helper starts. The bus does not keep signals for late
    // listeners, so an early announcement would be lost.
    NotificationRecorder ready(*centre, echo::ready(prefix));
    NotificationRecorder echoes(*centre, echo::echo(prefix));

    QProcess helper;
    helper.setProgram(QString::fromUtf8(TOVANA_NOTIFY_ECHO_HELPER));
    helper.setArguments({prefix});
    // The helper's error output goes to the test's own, while its standard output is kept to be
    // read as the report below.
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start();
    ASSERT_TRUE(helper.waitForStarted(10000)) << helper.errorString().toStdString();

    // From the helper to us.
    ASSERT_TRUE(ready.waitForCount(1));
    EXPECT_EQ(typedText(ready.notifications()[0]), typedText(std::optional<QString>(u"helper"_s), std::optional<QVariantMap>(echo::sampleUserInfo())));

    // From us to the helper, which reports what it saw, and back.
    const auto& rows = nothingAndEmptyRows();
    for (const Post& row : rows)
        ASSERT_TRUE(centre->post(echo::ping(prefix), row.object, row.userInfo).ok());
    ASSERT_TRUE(echoes.waitForCount(qsizetype(rows.size())));
    // Sent only after every echo is in, so the helper does not stop with pings unanswered.
    ASSERT_TRUE(centre->post(echo::quit(prefix)).ok());
    ASSERT_TRUE(helper.waitForFinished(10000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);

    const QStringList reported =
        QString::fromUtf8(helper.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // These sizes are asserted because the loop indexes both lists by row.
    ASSERT_EQ(reported.size(), qsizetype(rows.size()));
    ASSERT_EQ(echoes.count(), qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const QString sent = typedText(rows[i].object, rows[i].userInfo);
        // Comparing the helper's report as well as the echo shows on which leg a value changed: a
        // wrong report points to the way out, a right report with a wrong echo to the way back.
        EXPECT_EQ(reported[qsizetype(i)], u"ping "_s + sent);
        EXPECT_EQ(typedText(echoes.notifications()[qsizetype(i)]), sent);
    }
}

TEST(DistributedNotificationCenter, DropsAForeignSignalOnItsPathThatIsNotANotification)
{
    SKIP_WITHOUT_SESSION_BUS();
    const QString prefix = uniquePrefix();
    const QString name = prefix + u".Changed"_s;
    auto centre = DistributedNotificationCenter::createOnSessionBus();
    NotificationRecorder heard(*centre, name);
    // Once our own post has come back, the bus surely routes our signal here.
    ASSERT_TRUE(centre->post(name, u"ours"_s).ok());
    ASSERT_TRUE(heard.waitForCount(1));
    heard.clear();

    const QString foreignName = u"tovana-test-foreign"_s;
    // Closes the extra connection even when an assertion leaves the test early. Declared before
    // the connection object, it is destroyed after it, so no reference keeps the connection open.
    struct Disconnect {
        QString name;
        ~Disconnect() { QDBusConnection::disconnectFromBus(name); }
    } disconnectLater{foreignName};
    QDBusConnection foreign = QDBusConnection::connectToBus(QDBusConnection::SessionBus, foreignName);
    ASSERT_TRUE(foreign.isConnected());
    // Builds the raw signal by hand, bypassing the checks in post. The path, interface and member
    // must equal those the centre listens to, or the rows would be ignored for the wrong reason.
    auto send = [&](const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(u"/org/norvane/Tovana/Notifications"_s,
                                                         u"org.norvane.Tovana.Notifications"_s, u"Posted"_s);
        signal.setArguments(arguments);
        return foreign.send(signal);
    };

    // A well-formed signal has four arguments: the name, whether there is an object, the object's
    // text, and the dictionary as property-list bytes. The rows break this in count, type or
    // content; "sneaky" contradicts its own flag, which says there is no object.
    const struct {
        const char* row;
        QVariantList arguments;
    } cases[] = {
        {"no arguments", {}},
        {"a number for a name", {42, false, QString(), QByteArray()}},
        {"too few arguments", {name, true, u"x"_s}},
        {"one argument too many", {name, true, u"x"_s, QByteArray(), 7}},
        {"a text for the dictionary", {name, false, QString(), u"<plist/>"_s}},
        {"bytes that are no property list", {name, false, QString(), QByteArray("\x01\x02garbage", 9)}},
        {"a cut-off property list", {name, false, QString(), QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>")}},
        {"damaged binary bytes", {name, false, QString(), QByteArray("bplist00\xff\xff\xff", 11)}},
        {"an array where a dictionary belongs",
         {name, false, QString(), QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><true/></array></plist>")}},
        {"an object text without the object flag", {name, false, u"sneaky"_s, QByteArray()}},
        {"no name", {QString(), false, QString(), QByteArray()}},
    };
    // Starts after the valid exchange above, so it counts only warnings caused by the foreign
    // signals.
    CapturedWarnings warnings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(send(c.arguments));
    }
    // One connection's signals arrive in the order sent, so once this one is
    // in, every damaged one before it has been handled.
    ASSERT_TRUE(send({name, true, u"last"_s,
                      QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ok</key><true/></dict></plist>")}));
    ASSERT_TRUE(heard.waitForCount(1));

    ASSERT_EQ(heard.count(), 1);
    // The last signal came by the same hand-made route and is accepted, so the others were dropped
    // for their content and not for their sender.
    EXPECT_EQ(typedText(heard.notifications()[0]), u"object=text:\"last\" userInfo={ok=bool:true}"_s);
    // Exactly one warning for each malformed row, and none for the valid signal.
    EXPECT_EQ(warnings.lines().size(), qsizetype(std::size(cases))) << warnings.lines().join(u'\n').toStdString();
}

TEST(DistributedNotificationCenter, WithoutABusPostingAndObservingFailAfterOneLogLine)
{
    // A new, empty directory ensures that no socket exists at the path used below, so connecting
    // must fail.
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    // Installed before the centre is created, so that a warning logged while connecting is counted
    // too.
    CapturedWarnings warnings;
    auto centre = DistributedNotificationCenter::createOnBus(u"unix:path="_s + nowhere.path() + u"/bus"_s);

    QObject owner;
    EXPECT_FALSE(centre->post(u"TovanaUpdateNotification"_s).ok());
    EXPECT_FALSE(centre->post(u"TovanaUpdateNotification"_s, u"1"_s, QVariantMap{{u"a"_s, true}}).ok());
    EXPECT_FALSE(centre->addObserver(&owner, u"TovanaUpdateNotification"_s, [](const Notification&) {}).ok());
    NotificationRecorder recorder(*centre, u"TovanaUpdateNotification"_s);
    EXPECT_FALSE(recorder.status().ok());
    // Two posts and two registrations have failed by now, yet the log holds a single line; each
    // caller learns of its failure from the returned status.
    EXPECT_EQ(warnings.lines().size(), 1) << warnings.lines().join(u'\n').toStdString();
}
