/*
 * Checks how a MenuExtraDelegate loads and removes menu extras, against a fake server that records
 * its calls and a virtual clock. The fixture registers one extra and one enabler bundle, and
 * load() drives the event loop and the clock until the delegate answers. The tests then compare
 * the answer, the recorded calls and the virtual time that passed with the expected polling: nine
 * tests to a round, 250 ms apart, and two rounds at most.
 */
#include "FakeMenuExtraServer.h"
#include "MenuExtraDelegate.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "plist/PropertyList.h"
#include "time/VirtualClock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString extra = u"/bundles/Extra.menu"_s;
const QString extraId = u"com.norvane.TovanaMenu2"_s;
const QString enablerId = u"org.norvane.Tovana.MenuCracker"_s;

class MenuExtraDelegateTest : public ::testing::Test {
protected:
    MenuExtraDelegateTest()
    {
        // The delegate is given just a path for the enabler, while the expected calls ask for it
        // by identifier, so the bundle on disk carries an Info.plist with enablerId.
        enablerPath = folder.path() + u"/MenuCracker.menu"_s;
        EXPECT_TRUE(tovana::PropertyList::writeFile(enablerPath + u"/Contents/Info.plist"_s,
                                                    QVariantMap{{u"CFBundleIdentifier"_s, enablerId}}));
        server.bundles.insert(extra, extraId);
        server.bundles.insert(enablerPath, enablerId);
        server.enabler = enablerId;
    }

    // Runs the event loop and the virtual clock until the answer is in.
    std::optional<bool> load(MenuExtraDelegate& delegate)
    {
        std::optional<bool> answer;
        // Declared after answer so that it is destroyed first: the callback writes to locals of
        // this call and must not run once they are gone.
        QObject context;
        delegate.loadExtraWithCrack(QUrl::fromLocalFile(extra), extraId, &context, [&](bool loaded) {
            answer = loaded;
            answeredAt = clock.now();
        });
        EXPECT_FALSE(answer) << "answered from inside the call";
        // Time moves in 50 ms steps and only while there is no answer; the event loop passes
        // before each step deliver queued replies without adding to the wait. The 400 steps allow
        // 20 s, well past the 4 s of the longest case, and a missing answer comes back as nullopt.
        for (int step = 0; step < 400 && !answer; ++step) {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            if (!answer)
                clock.advance(50ms);
        }
        return answer;
    }

    QTemporaryDir folder;
    QString enablerPath;
    tovana::VirtualClock clock;
    FakeMenuExtraServer server;
    QDateTime answeredAt;
};

QStringList tests(int count, const QString& identifier)
{
    QStringList calls;
    for (int i = 0; i < count; ++i)
        calls << u"get "_s + identifier;
    return calls;
}

// Tests start at 0 and come 250 ms apart, so the third falls at 500 ms and the ninth, after eight
// gaps, at 2000 ms. The second round starts at that same moment: an extra that loads once the
// enabler is in still reports 2000 ms, and a second round that fails ends at 4000 ms.
TEST_F(MenuExtraDelegateTest, TestsUntilTheExtraLoadsAndFallsBackOnTheEnablerOnce)
{
    const QString addExtra = u"add %1 999"_s.arg(extra);
    const QString addEnabler = u"add %1 0"_s.arg(enablerPath);
    const struct {
        const char* label;
        std::function<void(FakeMenuExtraServer&)> serverIs;
        bool loaded;
        QStringList calls;
        std::chrono::milliseconds waited;
    } rows[] = {
        {"loads at once: one add, one test, no wait", [](FakeMenuExtraServer&) {}, true, {addExtra, u"get "_s + extraId},
         0ms},
        {"shows at the third test",
         [](FakeMenuExtraServer& s) { s.testsBeforeLoaded.insert(extraId, 3); }, true,
         QStringList{addExtra} + tests(3, extraId), 500ms},
        {"refused until the enabler loads: the enabler at 0, the extra added again",
         [](FakeMenuExtraServer& s) { s.needsEnabler.insert(extraId); }, true,
         QStringList{addExtra} + tests(9, extraId)
             + QStringList{u"get "_s + enablerId, addEnabler, addExtra, u"get "_s + extraId},
         2000ms},
        {"enabler loaded and still refused: no second add, false after two rounds",
         [](FakeMenuExtraServer& s) {
             // The enabler is already there, so asking for it is enough: no add follows, just nine
             // more tests.
             s.refused.insert(extraId);
             s.loaded.insert(enablerId);
         },
         false, QStringList{addExtra} + tests(9, extraId) + QStringList{u"get "_s + enablerId} + tests(9, extraId),
         4000ms},
        {"refused with the enabler too: the enabler tried once",
         [](FakeMenuExtraServer& s) { s.refused.insert(extraId); }, false,
         QStringList{addExtra} + tests(9, extraId) + QStringList{u"get "_s + enablerId, addEnabler, addExtra}
             + tests(9, extraId),
         4000ms},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Loaded extras and recorded calls would carry over from row to row, so each gets a new
        // server. The clock is shared, which is why the wait is measured from start.
        FakeMenuExtraServer fresh;
        fresh.bundles = server.bundles;
        fresh.enabler = enablerId;
        row.serverIs(fresh);
        MenuExtraDelegate delegate(fresh, clock, enablerPath);
        const QDateTime start = clock.now();
        const std::optional<bool> answer = load(delegate);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, row.loaded);
        EXPECT_EQ(fresh.calls, row.calls);
        EXPECT_EQ(start.msecsTo(answeredAt), row.waited.count());
    }
}

// With no enabler there is nothing to load between the rounds: one add, then 9 + 9 = 18 tests,
// none of them for an enabler.
TEST_F(MenuExtraDelegateTest, WithoutAnEnablerTheSecondRoundOnlyTests)
{
    server.refused.insert(extraId);
    tovana::test::LogCapture log;
    MenuExtraDelegate delegate(server, clock, QString());
    EXPECT_EQ(load(delegate), std::optional(false));
    EXPECT_EQ(server.callsOf(u"add"_s), QStringList{u"add %1 999"_s.arg(extra)});
    EXPECT_EQ(server.callsOf(u"get"_s).size(), 18);
    EXPECT_TRUE(log.containsPart(u"no enabler to try"_s));
}

// A server that answers no call at all: the session has no menu bar.
class AbsentMenuExtraServer final : public MenuExtraServer {
public:
    // The status is queued on the context, as an answer from inside the call would fail the check
    // in load().
    void addMenuExtra(const QUrl&, int, QObject* context, StatusHandler done) override
    {
        ++calls;
        QMetaObject::invokeMethod(context, [done] { done(1); }, Qt::QueuedConnection);
    }
    void getMenuExtra(const QString&, QObject* context, RefHandler done) override
    {
        ++calls;
        QMetaObject::invokeMethod(context, [done] { done(1, {}); }, Qt::QueuedConnection);
    }
    void removeMenuExtra(const MenuExtraRef&, QObject*, StatusHandler) override { ++calls; }
    int calls = 0;
};

// One call in total means that the failed add is final: no test, no enabler and no wait follow it.
TEST_F(MenuExtraDelegateTest, WithoutAMenuBarTheAnswerIsNoAtOnce)
{
    AbsentMenuExtraServer absent;
    MenuExtraDelegate delegate(absent, clock, enablerPath);
    const QDateTime start = clock.now();
    EXPECT_EQ(load(delegate), std::optional(false));
    EXPECT_EQ(absent.calls, 1);
    EXPECT_EQ(start.msecsTo(answeredAt), 0);
}

// All three removals report done, but just the loaded extra leads to a remove call. The other two
// differ in the log: removeExtra names what it could not find, removeExtraIfLoaded stays quiet.
TEST_F(MenuExtraDelegateTest, RemovesOnlyWhatIsLoadedAndSaysSoOtherwise)
{
    server.loaded.insert(extraId);
    MenuExtraDelegate delegate(server, clock, enablerPath);
    tovana::test::LogCapture log;
    int done = 0;
    QObject context;
    delegate.removeExtra(extraId, &context, [&] { ++done; });
    delegate.removeExtra(u"com.norvane.TovanaCAL"_s, &context, [&] { ++done; });
    delegate.removeExtraIfLoaded(u"com.norvane.TovanaVob2"_s, &context, [&] { ++done; });
    for (int i = 0; i < 20 && done < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(done, 3);
    EXPECT_EQ(server.callsOf(u"remove"_s), QStringList{u"remove "_s + extraId});
    EXPECT_TRUE(server.loaded.isEmpty());
    EXPECT_TRUE(log.contains(u"Unable to remove menu extra \"com.norvane.TovanaCAL\", it is not loaded."_s));
    EXPECT_FALSE(log.containsPart(u"com.norvane.TovanaVob2"_s));
}

TEST_F(MenuExtraDelegateTest, AnswersNobodyOnceTheCallerIsGone)
{
    server.needsEnabler.insert(extraId);
    MenuExtraDelegate delegate(server, clock, enablerPath);
    bool answered = false;
    {
        QObject context;
        delegate.loadExtraWithCrack(QUrl::fromLocalFile(extra), extraId, &context, [&](bool) { answered = true; });
        QCoreApplication::processEvents();
    }
    // 100 steps of 50 ms make 5 s, past the 2 s at which this server's extra would load for a
    // living caller, so a late answer would show.
    for (int step = 0; step < 100; ++step) {
        QCoreApplication::processEvents();
        clock.advance(50ms);
    }
    EXPECT_FALSE(answered);
}

} // namespace
