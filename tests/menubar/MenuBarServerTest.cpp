/*
 * Tests a menu-bar server that runs as a separate process on a private D-Bus and loads menu extras
 * from bundle folders. Requests reach it through blocking client calls made off the GUI thread,
 * through calls that answer later by way of the event loop, and through command-line runs. The
 * results are read back from statuses, the server's output, notes that a probe plug-in writes to a
 * log, saved settings and PNG snapshots. The fixture's home, bus and scratch folder outlive a
 * single server, so a test can stop one, start another and see what was kept.
 */
#include "Environment.h"
#include "LogCapture.h"
#include "PrivateBus.h"
#include "ServerProcess.h"
#include "TestSupport.h"

#include "menubar/CoreMenuExtra.h"
#include "menubar/MenuBarClient.h"
#include "menubar/MenuBarNames.h"
#include "menubar/MenuExtra.h"

#include "settings/SettingsDomain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

using tovana::LoadedMenuExtra;
using tovana::MenuBarClient;
using tovana::MenuBarStatus;
using tovana::SettingsDomain;
using tovana::test::PrivateBus;
using tovana::test::ServerProcess;
namespace names = tovana::menuBarNames;

void PrintTo(MenuBarStatus status, std::ostream* os)
{
    *os << int(status) << " (" << tovana::describeMenuBarStatus(status).toStdString() << ')';
}

namespace {

// std::launch::async forces a new thread, and get() blocks until the call has returned, so lambdas
// that capture the caller's locals by reference stay valid. The caller's event loop stands still
// meanwhile.
template <typename Call>
auto offGuiThread(Call call)
{
    return std::async(std::launch::async, call).get();
}

// The client as the command line uses it: each call waits for the server's
// answer. The calls are made off this test's GUI thread, where waiting is
// refused; the server is another process, so nothing here needs to run
// meanwhile.
class WaitingClient {
public:
    // Takes just the bus address: the fixture builds its client before any server has been
    // started.
    explicit WaitingClient(const QString& busAddress) : m_client(busAddress) {}

    MenuBarStatus addMenuExtra(const QString& bundlePath, int position) const
    {
        return offGuiThread([&] { return m_client.addMenuExtraBlocking(bundlePath, position); });
    }
    MenuBarStatus getMenuExtra(const QString& identifier) const
    {
        return offGuiThread([&] { return m_client.getMenuExtraBlocking(identifier); });
    }
    MenuBarStatus removeMenuExtra(const QString& identifier) const
    {
        return offGuiThread([&] { return m_client.removeMenuExtraBlocking(identifier); });
    }
    tovana::Result<QList<LoadedMenuExtra>> listMenuExtras() const
    {
        return offGuiThread([&] { return m_client.listMenuExtrasBlocking(); });
    }
    tovana::Result<QString> menuText() const
    {
        return offGuiThread([&] { return m_client.menuTextBlocking(); });
    }
    MenuBarStatus snapshot(const QString& pngPath) const
    {
        return offGuiThread([&] { return m_client.snapshotBlocking(pngPath); });
    }

private:
    MenuBarClient m_client;
};

// The main application's calls, which answer later on this thread: each
// waits (running the event loop) for the answer, and checks that it did not
// come from inside the call.
template <typename Start>
int answerOf(Start start)
{
    // An optional keeps "no answer yet" apart from status 0, which is a valid answer.
    std::optional<int> answer;
    QObject context;
    start(&context, [&](int status) { answer = status; });
    // The event loop has not run since start was called, so an answer present at this point was
    // given synchronously.
    EXPECT_FALSE(answer.has_value()) << "answered from inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000)) << "no answer";
    // After a timeout this is -1. That would satisfy a check for "not 0", but the failed wait
    // above has already failed the test.
    return answer.value_or(-1);
}

int added(const QUrl& bundleFileUrl, int position)
{
    return answerOf([&](QObject* context, MenuExtraStatusHandler done) {
        CoreMenuExtraAddMenuExtra(bundleFileUrl, position, context, std::move(done));
    });
}

int found(const QString& identifier, MenuExtraRef* ref)
{
    return answerOf([&](QObject* context, MenuExtraStatusHandler done) {
        // The answer comes after the outer lambda has returned, so ref and done are captured by
        // value; a reference to done would dangle by then. The reference is stored before done is
        // called, because done ends the wait in answerOf and the caller looks at *ref next.
        CoreMenuExtraGetMenuExtra(identifier, context, [ref, done](int status, const MenuExtraRef& answer) {
            *ref = answer;
            done(status);
        });
    });
}

int removed(const MenuExtraRef& ref)
{
    return answerOf([&](QObject* context, MenuExtraStatusHandler done) {
        CoreMenuExtraRemoveMenuExtra(ref, context, std::move(done));
    });
}

const QString probeIdentifier = u"com.norvane.tests.ProbeExtra"_s;
const QString enablerIdentifier = u"org.norvane.Tovana.MenuCracker"_s;

// What the probe notes when it is made: also which settings domain its own
// copy of the settings code takes for its host's.
QString createNote(const QString& identifier)
{
    // The domain is the one this test process works out. The tests compare whole lines, so a probe
    // that took another domain for its host's would not match.
    return u"create %1 (settings %2)"_s.arg(identifier, tovana::menuBarNames::settingsDomain());
}

// An empty identifier leaves the CFBundleIdentifier key out altogether, which the NoIdentifier
// case needs. The class name is escaped for XML; identifier and executable are put in as they are,
// so they must not contain markup characters such as & or <.
QString infoPlist(const QString& identifier, const QString& principalClass, const QString& executable)
{
    QString keys;
    if (!identifier.isEmpty())
        keys += u"<key>CFBundleIdentifier</key><string>%1</string>"_s.arg(identifier);
    keys += u"<key>NSPrincipalClass</key><string>%1</string>"_s.arg(principalClass.toHtmlEscaped());
    keys += u"<key>CFBundleExecutable</key><string>%1</string>"_s.arg(executable);
    keys += u"<key>CFBundleShortVersionString</key><string>1.0</string>"_s;
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>%1</dict></plist>\n"_s.arg(keys);
}

// A private home (the server's settings land there), a private bus, a
// scratch folder for bundles the test makes, and a client on that bus.
class MenuBarServer : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // bus or its scratch folder.
    void SetUp() override
    {
        ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
        ASSERT_TRUE(scratch.isValid());
    }

    // The path is the same for each server that a test starts.
    QString probeLog() const { return scratch.path() + u"/probe.log"_s; }

    // Passes --no-restore unless told otherwise, so that remembered extras do not get into tests
    // that are not about them. A failed start is reported here without ending the test, since
    // ASSERT cannot be used in a function that returns a value; callers therefore follow up with
    // ASSERT_TRUE(started). A test that starts a second server stops the first one beforehand.
    ServerProcess& startServer(const QStringList& arguments = {u"--no-restore"_s})
    {
        server = std::make_unique<ServerProcess>(bus, probeLog());
        started = server->start(arguments);
        EXPECT_TRUE(started) << server->output().toStdString();
        return *server;
    }

    // What the probe plug-in noted inside the server, one line per event.
    QStringList probeNotes() const
    {
        QFile log(probeLog());
        // A log that does not open counts as no notes.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // Without SkipEmptyParts the newline after the last note would add an empty entry, and the
        // comparisons of whole lists would fail.
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QStringList loadedIdentifiers() const
    {
        const tovana::Result<QList<LoadedMenuExtra>> loaded = client.listMenuExtras();
        // Needed because a failed call returns an empty list as well, which on its own would look
        // like a bar without extras.
        EXPECT_TRUE(loaded.ok()) << loaded.error().toStdString();
        QStringList identifiers;
        if (loaded) {
            for (const LoadedMenuExtra& extra : *loaded) {
                identifiers << extra.identifier;
            }
        }
        return identifiers;
    }

    // A bundle folder in the scratch folder with that Info.plist text and,
    // unless libraryFrom is empty, a copy of that library as
    // Contents/MacOS/ProbeExtra.so.
    QString makeBundle(const QString& name, const QByteArray& info,
                       const QString& libraryFrom = QStringLiteral(TOVANA_PROBE_LIBRARY))
    {
        const QString root = scratch.path() + u'/' + name + u".menu"_s;
        EXPECT_TRUE(QDir().mkpath(root + u"/Contents/MacOS"_s));
        EXPECT_TRUE(QDir().mkpath(root + u"/Contents/Resources"_s));
        QFile plist(root + u"/Contents/Info.plist"_s);
        EXPECT_TRUE(plist.open(QIODevice::WriteOnly));
        plist.write(info);
        plist.close();
        if (!libraryFrom.isEmpty()) {
            // The copy is called ProbeExtra.so whatever the source is called, to match the
            // CFBundleExecutable that the tests write; even the text file of the NotALibrary case
            // gets this name. QFile::copy does not overwrite, so a bundle name can be used once
            // per test.
            EXPECT_TRUE(QFile::copy(libraryFrom, root + u"/Contents/MacOS/ProbeExtra.so"_s));
        }
        return root;
    }

    // A second probe under another identifier.
    QString makeProbeCopy(const QString& name, const QString& identifier)
    {
        // Library and class stay the same. Folder name and identifier are separate arguments, so a
        // test can also make a second bundle with an identifier that is already taken.
        return makeBundle(name, infoPlist(identifier, u"ProbeExtra"_s, u"ProbeExtra.so"_s).toUtf8());
    }

    void writeServerSetting(const QString& key, const QVariant& value)
    {
        SettingsDomain& domain = SettingsDomain::named(names::settingsDomain());
        domain.setValue(key, value);
        // The server is another process and cannot see a value that exists in this one alone, so
        // the test must not go on unless this succeeds.
        ASSERT_TRUE(domain.synchronise().ok());
    }

    // The order of these members matters. The client's initialiser asks the bus for its address,
    // so the bus has to be declared first. Destruction runs backwards, so a server that is still
    // there goes before the bus, the scratch folder and the home it was started with.
    tovana::test::ScopedXdgHome home;
    QTemporaryDir scratch;
    PrivateBus bus;
    WaitingClient client{bus.address()};
    std::unique_ptr<ServerProcess> server;
    bool started = false;
};

using MenuBarCommandLine = MenuBarServer;

const QString probeBundle = QStringLiteral(TOVANA_PROBE_BUNDLE);
const QString enablerBundle = QStringLiteral(TOVANA_ENABLER_BUNDLE);

} // namespace

TEST_F(MenuBarServer, LoadsFindsAndRemovesAnExtraThroughTheClientCalls)
{
    startServer();
    ASSERT_TRUE(started);
    // The main application's calls use the session bus of its environment.
    tovana::test::ScopedEnvironment environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    // Starts out filled, so that an empty reference afterwards shows the call cleared it and did
    // not just leave it alone.
    MenuExtraRef ref{u"preset"_s};
    EXPECT_NE(found(probeIdentifier, &ref), 0);
    EXPECT_TRUE(ref.isEmpty()) << "a reference comes back only for a loaded extra";

    // The trailing slash is deliberate: a folder URL written that way has to name the same bundle.
    EXPECT_EQ(added(QUrl::fromLocalFile(probeBundle + u'/'), 999), 0);
    EXPECT_EQ(found(probeIdentifier, &ref), 0);
    EXPECT_EQ(ref.identifier, probeIdentifier);
    EXPECT_EQ(probeNotes(), QStringList{createNote(probeIdentifier)});

    // Uses the reference that the lookup above filled in. The next lookup empties it again, which
    // is why the second removal builds a reference of its own.
    EXPECT_EQ(removed(ref), 0);
    EXPECT_NE(found(probeIdentifier, &ref), 0);
    EXPECT_TRUE(ref.isEmpty());
    // mid(1) leaves out the create line checked above. What remains must be the warning first and
    // the deletion second.
    EXPECT_EQ(probeNotes().mid(1), (QStringList{u"willUnload "_s + probeIdentifier, u"deleted "_s + probeIdentifier}));
    EXPECT_NE(removed(MenuExtraRef{probeIdentifier}), 0) << "it is gone already";

    // A URL that is not a local file cannot name a bundle, so it has to be turned down.
    EXPECT_NE(added(QUrl(u"https://example.org/Probe.menu"_s), 999), 0);
    EXPECT_EQ(server->stop(), 0);
}

TEST_F(MenuBarServer, RefusesBundlesThatCannotMakeAnExtra)
{
    const QString probeLibrary = QStringLiteral(TOVANA_PROBE_LIBRARY);
    const QString textFile = scratch.path() + u"/not-a-library.txt"_s;
    {
        // The inner scope ends the life of the QFile, which puts the text on disk before
        // makeBundle copies it.
        QFile text(textFile);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("plain text, not code\n");
    }
    // Most rows break a single thing, such as the class name or the library. The reason must
    // follow the path in the log line word for word. DamagedInfo has an empty reason, so for that
    // row any text after the colon will do.
    const struct {
        const char* name;
        QString identifier;
        QString principalClass;
        QByteArray info; // when set, the whole Info.plist instead
        QString library;
        QString reason; // in the server's log line
    } cases[] = {
        {"NoLibrary", u"com.norvane.tests.NoLibrary"_s, u"ProbeExtra"_s, {}, {}, u"it has no library"_s},
        {"NoFactory", u"com.norvane.tests.NoFactory"_s, u"NoSuchClass"_s, {}, probeLibrary,
         u"its library has no factory tovanaMenuExtraCreate_NoSuchClass"_s},
        {"NullFactory", u"com.norvane.tests.NullFactory"_s, u"RefusingProbe"_s, {}, probeLibrary,
         u"its factory made no extra"_s},
        {"ThrowingFactory", u"com.norvane.tests.ThrowingFactory"_s, u"ThrowingProbe"_s, {}, probeLibrary,
         u"its factory failed: the probe refuses loudly"_s},
        {"NotALibrary", u"com.norvane.tests.NotALibrary"_s, u"ProbeExtra"_s, {}, textFile,
         u"its library does not load"_s},
        {"ClassPath", u"com.norvane.tests.ClassPath"_s, u"../ProbeExtra"_s, {}, probeLibrary,
         u"its NSPrincipalClass \"../ProbeExtra\" is not a class name"_s},
        {"NoIdentifier", QString(), u"ProbeExtra"_s, {}, probeLibrary, u"its Info.plist has no CFBundleIdentifier"_s},
        {"DamagedInfo", u"com.norvane.tests.DamagedInfo"_s, {}, "<?xml version=\"1.0\"?><plist><dict><key>", probeLibrary,
         {}},
    };
    startServer();
    ASSERT_TRUE(started);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // DamagedInfo brings its own text, which breaks off inside a key element; the other rows
        // get a well-formed plist built from their identifier and class.
        const QByteArray info =
            c.info.isEmpty() ? infoPlist(c.identifier, c.principalClass, u"ProbeExtra.so"_s).toUtf8() : c.info;
        // An empty library path makes makeBundle leave the library out, which is what the
        // NoLibrary row is about.
        const QString path = makeBundle(QString::fromLatin1(c.name), info, c.library);
        EXPECT_EQ(client.addMenuExtra(path, 999), MenuBarStatus::Refused);
        // The NoIdentifier row has no name to look up.
        if (!c.identifier.isEmpty()) {
            EXPECT_EQ(client.getMenuExtra(c.identifier), MenuBarStatus::NotLoaded);
        }
        EXPECT_TRUE(server->output().contains(u"Refused menu extra \"%1\": %2"_s.arg(path, c.reason)))
            << server->output().toStdString();
    }
    // Two different answers: an absolute path with no bundle behind it is refused, while a
    // relative path is a malformed request.
    EXPECT_EQ(client.addMenuExtra(scratch.path() + u"/Missing.menu"_s, 999), MenuBarStatus::Refused);
    EXPECT_EQ(client.addMenuExtra(u"relative/Probe.menu"_s, 999), MenuBarStatus::BadRequest);
    EXPECT_TRUE(loadedIdentifiers().isEmpty());
    EXPECT_TRUE(probeNotes().isEmpty()) << "no refused bundle made an extra";
    EXPECT_EQ(server->stop(), 0) << "refusals leave the server running";
}

TEST_F(MenuBarServer, KeepsOneExtraPerIdentifier)
{
    // Another folder with the probe's identifier, to show that extras are told apart by identifier
    // and not by path.
    const QString sameIdentifier = makeProbeCopy(u"ProbeAgain"_s, probeIdentifier);
    startServer();
    ASSERT_TRUE(started);
    EXPECT_EQ(client.addMenuExtra(probeBundle, 999), MenuBarStatus::Ok);
    // Repeated adds answer Ok but change nothing: neither the path nor the position 5 of the next
    // call may replace what the first add set.
    EXPECT_EQ(client.addMenuExtra(probeBundle, 999), MenuBarStatus::Ok);
    EXPECT_EQ(client.addMenuExtra(sameIdentifier, 5), MenuBarStatus::Ok);

    const tovana::Result<QList<LoadedMenuExtra>> loaded = client.listMenuExtras();
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded->size(), 1);
    EXPECT_EQ(loaded->at(0).identifier, probeIdentifier);
    // The server reports canonical paths, so the build's path is brought into the same form before
    // the two are compared.
    EXPECT_EQ(loaded->at(0).bundlePath, QFileInfo(probeBundle).canonicalFilePath());
    EXPECT_EQ(loaded->at(0).position, 999) << "the first add stands";
    // One note for three adds: the repeats did not even make an extra that was then thrown away.
    EXPECT_EQ(probeNotes(), QStringList{createNote(probeIdentifier)});
}

TEST_F(MenuBarServer, OrdersExtrasByPositionThenByArrival)
{
    const QString second = makeProbeCopy(u"Second"_s, u"com.norvane.tests.Second"_s);
    const QString third = makeProbeCopy(u"Third"_s, u"com.norvane.tests.Third"_s);
    startServer();
    ASSERT_TRUE(started);
    ASSERT_EQ(client.addMenuExtra(probeBundle, 999), MenuBarStatus::Ok);
    ASSERT_EQ(client.addMenuExtra(second, 999), MenuBarStatus::Ok);
    ASSERT_EQ(client.addMenuExtra(enablerBundle, 0), MenuBarStatus::Ok);
    ASSERT_EQ(client.addMenuExtra(third, 500), MenuBarStatus::Ok);
    // The positions are 0, 500, 999 and 999. The third copy was added last yet comes second, and
    // the two at 999 keep the order in which they were added.
    EXPECT_EQ(loadedIdentifiers(), (QStringList{enablerIdentifier, u"com.norvane.tests.Third"_s, probeIdentifier,
                                                u"com.norvane.tests.Second"_s}));
}

TEST_F(MenuBarServer, ReloadsTheRememberedExtrasAndDropsOnesThatNoLongerLoad)
{
    const QString second = makeProbeCopy(u"Second"_s, u"com.norvane.tests.Second"_s);
    // The empty list replaces the default argument, so this server starts without --no-restore.
    startServer({});
    ASSERT_TRUE(started);
    ASSERT_EQ(client.addMenuExtra(probeBundle, 999), MenuBarStatus::Ok);
    ASSERT_EQ(client.addMenuExtra(second, 999), MenuBarStatus::Ok);
    EXPECT_EQ(server->stop(), 0);
    EXPECT_TRUE(probeNotes().contains(u"willUnload "_s + probeIdentifier)) << "quitting unloads every extra";
    EXPECT_TRUE(probeNotes().contains(u"willUnload com.norvane.tests.Second"_s));

    // Deleted while no server runs, so the next start meets a remembered path with nothing behind
    // it.
    ASSERT_TRUE(QDir(second).removeRecursively());
    startServer({});
    ASSERT_TRUE(started);
    EXPECT_EQ(loadedIdentifiers(), QStringList{probeIdentifier});
    EXPECT_TRUE(server->output().contains(u"no longer loads; it is dropped"_s)) << server->output().toStdString();
    EXPECT_EQ(server->stop(), 0);

    // The server wrote the list from another process, so values this process may already hold must
    // not answer for it. The server has been stopped by now and changes nothing more.
    SettingsDomain::forgetAllForTesting();
    const QVariantList remembered =
        SettingsDomain::named(names::settingsDomain()).array(names::loadedExtrasKey()).value_or(QVariantList());
    // One entry is left of two: the bundle that failed to load was taken off the saved list, not
    // just passed over for one run. The ASSERT also guards remembered[0] below.
    ASSERT_EQ(remembered.size(), 1);
    EXPECT_EQ(remembered[0].toMap().value(u"Path"_s).toString(), QFileInfo(probeBundle).canonicalFilePath());
    EXPECT_EQ(remembered[0].toMap().value(u"Position"_s).toInt(), 999);

    // This run shows an empty bar, and the one after it has the probe back, so starting without
    // restoring must leave the saved list as it is.
    startServer({u"--no-restore"_s});
    ASSERT_TRUE(started);
    EXPECT_TRUE(loadedIdentifiers().isEmpty());
    EXPECT_EQ(server->stop(), 0);
    startServer({});
    ASSERT_TRUE(started);
    EXPECT_EQ(loadedIdentifiers(), QStringList{probeIdentifier}) << "--no-restore forgets nothing";
}

TEST_F(MenuBarServer, RefusesUnknownMakersUntilAnEnablerIsLoaded)
{
    // Set before the start, so the check is already on for the first add.
    writeServerSetting(names::refuseUnknownMakersKey(), true);
    const QString outsider = makeProbeCopy(u"Outsider"_s, u"net.example.Outsider"_s);
    startServer();
    ASSERT_TRUE(started);

    EXPECT_EQ(client.addMenuExtra(probeBundle, 999), MenuBarStatus::Refused);
    EXPECT_TRUE(server->output().contains(u"is not of a known maker"_s)) << server->output().toStdString();

    EXPECT_EQ(client.addMenuExtra(enablerBundle, 0), MenuBarStatus::Ok) << "the enabler itself is always let in";
    // The same bundle was refused a moment ago; the one difference is that the enabler is now
    // loaded.
    EXPECT_EQ(client.addMenuExtra(probeBundle, 999), MenuBarStatus::Ok);

    EXPECT_EQ(client.removeMenuExtra(enablerIdentifier), MenuBarStatus::Ok);
    // The check applies when an extra is added. Removing the enabler brings it back for new extras
    // but does not throw out the probe.
    EXPECT_EQ(client.getMenuExtra(probeIdentifier), MenuBarStatus::Ok) << "what came in stays";
    EXPECT_EQ(client.addMenuExtra(outsider, 999), MenuBarStatus::Refused) << "the check is back";

    // The server reads its settings afresh for every add.
    writeServerSetting(names::knownMakersKey(), QVariantList{u"org.norvane.Tovana."_s, u"net.example."_s});
    // "net.example.Outsider" starts with the newly listed "net.example.", so the bundle refused
    // above now gets in with no enabler loaded and without a restart.
    EXPECT_EQ(client.addMenuExtra(outsider, 999), MenuBarStatus::Ok);
}

TEST_F(MenuBarServer, AnExtraRemovedInsideItsOwnEventLoopIsDeletedOnlyAfterTheLoop)
{
    // The probe under this name runs an event loop of its own right after it
    // is loaded, as an extra's modal panel would; the removal arrives inside
    // that loop, with the extra's code on the stack below it.
    const QString nestedIdentifier = u"com.norvane.tests.Nested"_s;
    const QString nested = makeProbeCopy(u"Nested"_s, nestedIdentifier);
    startServer();
    ASSERT_TRUE(started);
    ASSERT_EQ(client.addMenuExtra(nested, 999), MenuBarStatus::Ok);
    // The loop starts from the server's event queue after the add has been
    // answered; a busy machine may not have got there yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probeNotes().contains(u"nested loop started "_s + nestedIdentifier); },
                                10000));
    EXPECT_EQ(client.removeMenuExtra(nestedIdentifier), MenuBarStatus::Ok);
    EXPECT_EQ(client.getMenuExtra(nestedIdentifier), MenuBarStatus::NotLoaded) << "it leaves the bar at once";
    // Stopping comes before the notes are read, so that the end of the loop and the deletion have
    // been written down by then.
    EXPECT_EQ(server->stop(), 0);
    // willUnload falls inside the nested loop and deleted after its end. An earlier deletion would
    // destroy the extra while its own function is still on the stack and about to return into it.
    EXPECT_EQ(probeNotes(), (QStringList{createNote(nestedIdentifier), u"nested loop started "_s + nestedIdentifier,
                                         u"willUnload "_s + nestedIdentifier, u"nested loop ended "_s + nestedIdentifier,
                                         u"deleted "_s + nestedIdentifier}));
}

TEST_F(MenuBarServer, RefusesToStartWhileAnotherServerOwnsTheName)
{
    startServer();
    ASSERT_TRUE(started);
    // Runs in the first server's environment, so that both meet on the same private bus and
    // compete for the name.
    const tovana::test::CommandResult second = tovana::test::runCommand(server->environment(), {u"--no-restore"_s});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.standardError.contains(u"another menu-bar server"_s)) << second.standardError.toStdString();
    EXPECT_TRUE(client.listMenuExtras().ok()) << "the first server goes on";
}

TEST(MenuBarClient, AnswersNoServerInsteadOfWaitingWhenNoneRuns)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    // One address has a running bus without a server, the other has no bus at all. Callers should
    // get the same NoServer status for both.
    for (const QString& address : {bus.address(), u"unix:path=/nonexistent/tovana-bus"_s}) {
        SCOPED_TRACE(address.toStdString());
        const WaitingClient client(address);
        EXPECT_EQ(client.addMenuExtra(QStringLiteral(TOVANA_PROBE_BUNDLE), 999), MenuBarStatus::NoServer);
        EXPECT_EQ(client.getMenuExtra(probeIdentifier), MenuBarStatus::NoServer);
        EXPECT_EQ(client.removeMenuExtra(probeIdentifier), MenuBarStatus::NoServer);
        EXPECT_EQ(client.snapshot(u"/tmp/never.png"_s), MenuBarStatus::NoServer);
        EXPECT_FALSE(client.listMenuExtras().ok());
        EXPECT_FALSE(client.menuText().ok());

        tovana::test::ScopedEnvironment environment;
        // The calls that answer later take no address and find the bus through the environment, so
        // the variable has to be set anew for each address in the loop.
        environment.set("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        MenuExtraRef ref{u"preset"_s};
        // These calls report plain ints that carry the values of MenuBarStatus, hence the casts.
        EXPECT_EQ(found(probeIdentifier, &ref), int(MenuBarStatus::NoServer));
        EXPECT_TRUE(ref.isEmpty());
        EXPECT_EQ(added(QUrl::fromLocalFile(QStringLiteral(TOVANA_PROBE_BUNDLE)), 999), int(MenuBarStatus::NoServer));
        EXPECT_EQ(removed(MenuExtraRef{probeIdentifier}), int(MenuBarStatus::NoServer));
    }
}

// Waiting on the GUI thread is a programming error: a debug build stops at
// the assertion (see the platform's GuiThread test); a release build refuses
// at once, with a log line, and asks nothing of the bus. The calls the GUI
// makes answer later instead (above).
TEST(MenuBarClient, TheWaitingCallsRefuseTheGuiThread)
{
#ifdef QT_NO_DEBUG
    PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    // A plain MenuBarClient and not a WaitingClient, which would move the calls to another thread
    // and so never meet the refusal.
    const MenuBarClient client(bus.address());
    tovana::test::LogCapture log;
    EXPECT_EQ(client.addMenuExtraBlocking(QStringLiteral(TOVANA_PROBE_BUNDLE), 999), MenuBarStatus::WrongThread);
    EXPECT_EQ(client.getMenuExtraBlocking(probeIdentifier), MenuBarStatus::WrongThread);
    EXPECT_EQ(client.removeMenuExtraBlocking(probeIdentifier), MenuBarStatus::WrongThread);
    EXPECT_EQ(client.snapshotBlocking(u"/tmp/never.png"_s), MenuBarStatus::WrongThread);
    // The list and text calls return a Result and no status, so the refusal has to be recognised
    // by its error text.
    const tovana::Result<QList<LoadedMenuExtra>> listed = client.listMenuExtrasBlocking();
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error().contains(u"GUI thread"_s)) << listed.error().toStdString();
    const tovana::Result<QString> text = client.menuTextBlocking();
    ASSERT_FALSE(text.ok());
    EXPECT_TRUE(text.error().contains(u"GUI thread"_s)) << text.error().toStdString();
    // Each refusal names its method in the log, so the six names are looked up one by one; a
    // single method that kept quiet would show.
    for (const char* call : {"addMenuExtraBlocking", "getMenuExtraBlocking", "removeMenuExtraBlocking",
                             "listMenuExtrasBlocking", "menuTextBlocking", "snapshotBlocking"}) {
        SCOPED_TRACE(call);
        EXPECT_TRUE(log.containsPart(u"Refused: MenuBarClient::"_s + QString::fromLatin1(call)))
            << log.lines().join(u'\n').toStdString();
    }
#else
    GTEST_SKIP() << "a debug build stops at the assertion instead";
#endif
}

// MenuBarCommandLine is an alias of the MenuBarServer fixture, so these tests get the same bus,
// home and scratch folder under a suite name of their own.
TEST_F(MenuBarCommandLine, PrintsEachExtraWithItsMenu)
{
    startServer();
    ASSERT_TRUE(started);
    ASSERT_EQ(client.addMenuExtra(probeBundle, 999), MenuBarStatus::Ok);
    ASSERT_EQ(client.addMenuExtra(enablerBundle, 0), MenuBarStatus::Ok);

    QFile goldenFile(QStringLiteral(TOVANA_MENUBAR_TESTDATA) + u"/print-menus.txt"_s);
    ASSERT_TRUE(goldenFile.open(QIODevice::ReadOnly));
    const QString golden = QString::fromUtf8(goldenFile.readAll());

    // Runs the program a second time in the server's environment; it prints the menus and exits
    // while the server goes on.
    const tovana::test::CommandResult printed = tovana::test::runCommand(server->environment(), {u"--print-menus"_s});
    EXPECT_EQ(printed.exitCode, 0) << printed.standardError.toStdString();
    EXPECT_EQ(printed.standardOutput, golden);

    // The probe's menu rebuilds an item each time it opens.
    const tovana::Result<QString> again = client.menuText();
    ASSERT_TRUE(again.ok());
    // Printing opened the probe's menu once, and menuText opens it again, so the count goes from 1
    // to 2 and the rest must stay equal. replace() changes its string in place, hence the copy of
    // golden.
    EXPECT_EQ(*again, QString(golden).replace(u"\"Opened: 1\""_s, u"\"Opened: 2\""_s));
}

TEST_F(MenuBarCommandLine, SnapshotShowsTheBarWithTheExtraAtItsRightEnd)
{
    startServer();
    ASSERT_TRUE(started);
    ASSERT_EQ(client.addMenuExtra(probeBundle, 999), MenuBarStatus::Ok);
    const QString path = scratch.path() + u"/bar.png"_s;
    const tovana::test::CommandResult shot = tovana::test::runCommand(server->environment(), {u"--snapshot"_s, path});
    ASSERT_EQ(shot.exitCode, 0) << shot.standardError.toStdString();

    const QImage bar(path);
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(bar.height(), tovana::MenuExtra::barThickness());
    // Keeps the pixel positions below inside the image.
    ASSERT_GT(bar.width(), 100);
    // The probe draws a 16 px red square, 8 px in from the right end.
    const QRgb red = QColor(Qt::red).rgb();
    // The 8 px margin plus half of the 16 px square leads to its middle. In a bar 800 px wide the
    // square covers x 776 to 791: 784 is red, while 797 lies in the margin and must not be.
    EXPECT_EQ(bar.pixel(bar.width() - 8 - 8, bar.height() / 2), red);
    EXPECT_NE(bar.pixel(bar.width() - 8 - 8, 1), red) << "the square is centred in the bar's height";
    EXPECT_NE(bar.pixel(bar.width() / 2, bar.height() / 2), red);
    EXPECT_NE(bar.pixel(bar.width() - 3, bar.height() / 2), red);
}

TEST_F(MenuBarCommandLine, AddsListsAndRemovesThroughTheRunningServer)
{
    startServer();
    ASSERT_TRUE(started);
    const QProcessEnvironment environment = server->environment();
    using tovana::test::runCommand;

    // Relative paths are taken from the command's working folder.
    const QString relative = QDir::current().relativeFilePath(probeBundle);
    // The server answers BadRequest to relative paths, so success here means the command made the
    // path absolute before sending it.
    EXPECT_EQ(runCommand(environment, {u"--add"_s, relative, u"--position"_s, u"7"_s}).exitCode, 0);
    const tovana::test::CommandResult listed = runCommand(environment, {u"--list"_s});
    EXPECT_EQ(listed.exitCode, 0);
    // One line per extra, with identifier, position and canonical path separated by tabs.
    EXPECT_EQ(listed.standardOutput,
              u"%1\t7\t%2\n"_s.arg(probeIdentifier, QFileInfo(probeBundle).canonicalFilePath()));

    EXPECT_EQ(runCommand(environment, {u"--remove"_s, probeIdentifier}).exitCode, 0);
    const tovana::test::CommandResult again = runCommand(environment, {u"--remove"_s, probeIdentifier});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.standardError.contains(u"no such menu extra is loaded"_s)) << again.standardError.toStdString();
    EXPECT_EQ(runCommand(environment, {u"--add"_s, scratch.path() + u"/Missing.menu"_s}).exitCode, 1);
    // Exit code 2 stands for a command line that makes no sense, here a position that is not a
    // number. Requests that were understood but failed, as above, end with 1.
    EXPECT_EQ(runCommand(environment, {u"--add"_s, probeBundle, u"--position"_s, u"left"_s}).exitCode, 2);
}

TEST_F(MenuBarCommandLine, InstallsAnAutostartEntryThatStartsThisServer)
{
    // No server is started: installing the entry has to work without one. The environment is
    // copied after the fixture has set up its private home, so the entry lands there and not in
    // the real one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const tovana::test::CommandResult installed = tovana::test::runCommand(environment, {u"--install-autostart"_s});
    ASSERT_EQ(installed.exitCode, 0) << installed.standardError.toStdString();
    const QString path = home.configHome() + u"/autostart/tovana-menubar.desktop"_s;
    EXPECT_EQ(installed.standardOutput.trimmed(), path);
    QFile entry(path);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // Split into lines so that contains() below compares whole lines; an Exec line with anything
    // after the path would not match.
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    EXPECT_EQ(lines.value(0), u"[Desktop Entry]"_s);
    EXPECT_TRUE(lines.contains(u"Exec="_s + QFileInfo(QStringLiteral(TOVANA_MENUBAR_SERVER)).canonicalFilePath()))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"Type=Application"_s));
}

// Two copies of the probe that each put a status item into the bar; each
// item goes when its extra is unloaded.
TEST_F(MenuBarCommandLine, ShowsStatusItemsLeftOfTheExtrasUntilTheirExtraGoes)
{
    const QString first = u"com.norvane.tests.First.WithStatusItem"_s;
    const QString second = u"com.norvane.tests.Second.WithStatusItem"_s;
    const QString firstBundle = makeProbeCopy(u"First"_s, first);
    const QString secondBundle = makeProbeCopy(u"Second"_s, second);
    // The text expected for one item. It ends in a newline but does not begin with one, so putting
    // a further newline between two blocks gives the blank line that separates them.
    const auto statusBlock = [](const QString& identifier) {
        return u"status item %1\n"
               "  title: \"2\"\n"
               "  accessible name: \"Pending alarms\"\n"
               "  tool tip: \"2 pending alarms\"\n"
               "  menu:\n"
               "    \"07:00 Wake up\" tag 1, enabled\n"
               "    \"12:30 Lunch\" tag 2, enabled\n"_s.arg(identifier);
    };
    startServer();
    ASSERT_TRUE(started);
    ASSERT_EQ(client.addMenuExtra(firstBundle, 999), MenuBarStatus::Ok);
    ASSERT_EQ(client.addMenuExtra(secondBundle, 999), MenuBarStatus::Ok);
    const QProcessEnvironment environment = server->environment();
    using tovana::test::runCommand;

    // The extras' blocks as before, then the items left to right: the newer
    // item is further left.
    const tovana::test::CommandResult printed = runCommand(environment, {u"--print-menus"_s});
    EXPECT_EQ(printed.exitCode, 0) << printed.standardError.toStdString();
    EXPECT_TRUE(printed.standardOutput.startsWith(first + u'\n')) << printed.standardOutput.toStdString();
    // Both extras have the same position, so their blocks keep the order of adding, but the items
    // run the other way round: the second one's block comes before the first one's.
    EXPECT_TRUE(printed.standardOutput.endsWith(u'\n' + statusBlock(second) + u'\n' + statusBlock(first)))
        << printed.standardOutput.toStdString();

    // From the right end: the second extra's red square, the first's, then
    // the first item's green one and the second item's (each with its count
    // right of it), 8 px in from the edge.
    const QString path = scratch.path() + u"/bar.png"_s;
    ASSERT_EQ(runCommand(environment, {u"--snapshot"_s, path}).exitCode, 0);
    const QImage bar(path);
    ASSERT_GT(bar.width(), 200);
    const int middle = bar.height() / 2;
    const QRgb red = QColor(Qt::red).rgb();
    const QRgb green = QColor(Qt::green).rgb();
    // The squares met walking from the right end, one letter each.
    const auto squares = [&](const QImage& image) {
        QString seen;
        // Zero is fully transparent black and equals neither colour, so a square at the very edge
        // would count too.
        QRgb last = 0;
        for (int x = image.width() - 1; x >= 0; --x) {
            const QRgb pixel = image.pixel(x, middle);
            // A square counts once, when the walk enters it: a run of 16 red pixels adds one r.
            // Two squares of one colour count as two just when another colour lies between them,
            // so the result also shows that there are gaps.
            if ((pixel == red || pixel == green) && pixel != last)
                seen += pixel == red ? u'r' : u'g';
            last = pixel;
        }
        return seen;
    };
    EXPECT_EQ(bar.pixel(bar.width() - 16, middle), red);
    // Read from right to left: the red squares of the two extras, then the green ones of the two
    // items.
    EXPECT_EQ(squares(bar), u"rrgg"_s) << "the items are apart, left of the extras";

    ASSERT_EQ(client.removeMenuExtra(first), MenuBarStatus::Ok);
    const tovana::Result<QString> after = client.menuText();
    ASSERT_TRUE(after.ok());
    // The blank line before the block marks the end of the remaining extra's block, so no other
    // item stands between them.
    EXPECT_TRUE(after->endsWith(u"\n\n"_s + statusBlock(second))) << after->toStdString();
    EXPECT_FALSE(after->contains(u"status item "_s + first)) << "the item left with its extra";
    // Writes over the first picture; it has to be loaded again, since bar still holds the old one.
    ASSERT_EQ(runCommand(environment, {u"--snapshot"_s, path}).exitCode, 0);
    // One square of each colour is left: the second extra's red one and its item's green one.
    EXPECT_EQ(squares(QImage(path)), u"rg"_s) << "the other item moved up to the extra";
    EXPECT_EQ(server->stop(), 0);
}
