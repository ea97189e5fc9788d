// The clipboard submenus against a real CopyQ, on an X server and in a home
// of the test's own.

#include "ClipboardMenuSection.h"

#include "ChildProcess.h"
#include "Environment.h"
#include "PrivateDisplay.h"
#include "TestSupport.h"

#include "bundle/Bundle.h"
#include "clipboardmanager/CopyQClipboardApplication.h"
#include "desktop/RecordingDesktopServices.h"
#include "menubar/MenuItemTag.h"

#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using State = tovana::ClipboardApplication::State;

namespace {

// Gives each test its own home and display, so that the copyq server and clients started here meet
// each other and not a CopyQ the user is running. The section under test fills `menu`, asking
// CopyQ through `peer`, while client() works on the same server from the command line.
class CopyQClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"copyq"_s).isEmpty())
            GTEST_SKIP() << "copyq is not installed (scripts/deps.sh installs it)";
        ASSERT_TRUE(display.ok()) << display.error().toStdString();
        // The clients the peer starts find the server through the private
        // configuration folder; the server needs the display.
        environment.set("DISPLAY", display.name().toUtf8());
        const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(QString::fromUtf8(TOVANA_MENU_BUNDLE));
        ASSERT_TRUE(bundle.ok()) << bundle.error().toStdString();
        titles = *bundle;
        warnMeIn = menu.addAction(u"Warn me in"_s);
        tovana::setMenuTag(warnMeIn, ClipboardMenuSection::warnMeInItemTag);
    }

    // Turns the asynchronous query into a plain call by running the event loop until the answer
    // arrives. After 10 seconds without one the expectation fails and NotInstalled is returned, so
    // the caller can go on.
    State askState()
    {
        std::optional<State> answer;
        peer.state(&menu, [&](State state) { answer = state; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        return answer.value_or(State::NotInstalled);
    }

    bool startServer()
    {
        QProcessEnvironment extra;
        // The server must use the private X display even if the surrounding session selects
        // another Qt platform.
        extra.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        server = std::make_unique<tovana::test::ChildProcess>(u"copyq"_s, QStringList{}, extra);
        // A started process does not answer clients yet, so the state is polled until it is
        // InBackground. The 20 seconds leave room for another try after one query has used up its
        // own 10.
        return server->started() && QTest::qWaitFor([&] { return askState() == State::InBackground; }, 20000);
    }

    // Runs the copyq client to its end and answers what it printed.
    static QString client(const QStringList& arguments)
    {
        tovana::test::ChildProcess run(u"copyq"_s, arguments);
        EXPECT_TRUE(run.waitForExit());
        return run.output();
    }

    void TearDown() override
    {
        // There is no server when the set-up was skipped or the test never started one. Otherwise
        // it is asked to exit through its own client, while the home and display are still there.
        if (server && server->started()) {
            client({u"exit"_s});
            server->waitForExit(std::chrono::seconds(5));
        }
    }

    // Members are destroyed in reverse order: the server goes first, and the display and home it
    // depends on go after it.
    tovana::test::ScopedXdgHome home;
    tovana::test::PrivateDisplay display;
    tovana::test::ScopedEnvironment environment;
    tovana::Bundle titles;
    tovana::RecordingDesktopServices desktop;
    QMenu menu;
    QAction* warnMeIn = nullptr;
    tovana::CopyQClipboardApplication peer{nullptr};
    std::unique_ptr<tovana::test::ChildProcess> server;
};

TEST_F(CopyQClipboardTest, AClipAddedOnTheCommandLineIsPastedFromTheMenu)
{
    // The client is installed but no server runs yet, which is a different answer from a missing
    // client.
    EXPECT_EQ(askState(), State::NotRunning);
    ASSERT_TRUE(startServer()) << (server ? server->errors().toStdString() : std::string());

    // The ampersand is a shortcut mark in menu titles and the check mark lies outside ASCII, so
    // both the escaping and the encoding are put to the test.
    const QString clip = u"Tovana & CopyQ \u2713 clip"_s;
    client({u"add"_s, clip});

    ClipboardMenuSection section(titles, peer, desktop, &menu);
    // The spy is connected before the update so that the answer's signal cannot be missed.
    QSignalSpy answered(&section, &ClipboardMenuSection::updated);
    section.update(&menu, true);
    ASSERT_TRUE(answered.wait(10000));

    QAction* paste = tovana::itemWithTag(&menu, ClipboardMenuSection::pasteItemTag);
    ASSERT_TRUE(paste && paste->menu());
    ASSERT_FALSE(paste->menu()->actions().isEmpty());
    QAction* entry = paste->menu()->actions().first();
    // iconText() strips shortcut marks from the title: a doubled ampersand comes back as one,
    // while a single one would vanish and fail the comparison.
    EXPECT_EQ(entry->iconText(), clip);
    QAction* clipSets = tovana::itemWithTag(&menu, ClipboardMenuSection::clipSetsItemTag);
    ASSERT_TRUE(clipSets && clipSets->menu());
    EXPECT_FALSE(clipSets->menu()->actions().isEmpty());

    // Something else is on the clipboard until the entry is chosen.
    client({u"copy"_s, u"something else"_s});
    ASSERT_TRUE(QTest::qWaitFor([] { return client({u"clipboard"_s}) == u"something else"_s; }, 10000));
    // Choosing the entry only starts the paste, so the clipboard is polled afterwards until it
    // holds the clip.
    entry->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return client({u"clipboard"_s}) == clip; }, 10000))
        << client({u"clipboard"_s}).toStdString();
}

TEST(CopyQClipboard, AMissingClientIsNotInstalled)
{
    tovana::CopyQClipboardApplication peer(nullptr, u"/nonexistent/copyq"_s);
    QObject context;
    std::optional<State> answer;
    peer.state(&context, [&](State state) { answer = state; });
    EXPECT_FALSE(answer.has_value()); // never inside the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, State::NotInstalled);

    // The optional tells "no answer yet" from "answered", and the flag inside it then says whether
    // the contents were missing.
    std::optional<bool> failed;
    peer.contents(&context, [&](const auto& contents) { failed = !contents; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.has_value(); }));
    EXPECT_TRUE(*failed);
}

// A single mark is dropped, a doubled one stands for a real ampersand, and a mark at the very end,
// with nothing to apply to, is dropped too.
TEST(CopyQClipboard, ShowsTabNamesWithoutTheirShortcutMarks)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"&clipboard", "clipboard"}, {"R&&D", "R&D"}, {"plain", "plain"}, {"end&", "end"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tovana::CopyQClipboardApplication::shownTabName(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown));
    }
}

} // namespace
