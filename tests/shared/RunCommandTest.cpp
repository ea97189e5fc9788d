// Running the suite's fixed command lines, and programs with arguments.

#include "TovanaRunCommand.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a temporary folder, a recording sound service and a runner. A command shows that
// it ran by touching the marker file, whose path it gets through the environment variable
// TOVANA_TEST_MARKER.
class RunCommand : public ::testing::Test {
protected:
    RunCommand() { marker.set("TOVANA_TEST_MARKER", (folder.path() + u"/marker"_s).toLocal8Bit()); }

    QString markerPath() const { return folder.path() + u"/marker"_s; }

    // Runs a line and waits up to ten seconds. The outer optional tells whether the callback came,
    // the inner one is the runner's answer. A missing callback ends up as the same empty result,
    // but the EXPECT has failed by then.
    std::optional<QString> output(FixedCommandLine line)
    {
        std::optional<std::optional<QString>> got;
        runner.TovanaUtilGetPipeData(line, &context, [&](std::optional<QString> text) { got = std::move(text); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000));
        return got.value_or(std::nullopt);
    }

    QTemporaryDir folder;
    tovana::test::ScopedEnvironment marker;
    tovana::VirtualClock clock;
    tovana::RecordingSoundService sound{clock};
    TovanaRunCommand runner{sound};
    QObject context;
};

// The shell ends at once; what it left in the background writes after that
// and still gets to its last step.
TEST_F(RunCommand, ABackgroundCommandOutlivesTheShellAndFinishes)
{
    bool done = false;
    // The subshell writes twice after the shell has gone and only then touches the marker. Had its
    // output been closed together with the shell, a write could end it before that last step.
    runner.TovanaRunNoOutput("(sleep 0.3; echo written; echo more; touch \"$TOVANA_TEST_MARKER\") &", &context,
                             [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_FALSE(QFileInfo::exists(markerPath())) << "the shell waited for its background";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(markerPath()); }, 5000))
        << "the background command died before its last step";
}

TEST_F(RunCommand, TheOutputIsReadToTheEnd)
{
    // Empty output is an empty text, while output outside ASCII gives no text at all: octal 303
    // 251 is the bytes C3 A9, an "é" in UTF-8, and yields an empty optional.
    const struct {
        const char* label;
        FixedCommandLine line;
        std::optional<QString> text;
    } cases[] = {
        {"exactly 1024 bytes", "head -c 1024 /dev/zero | tr '\\0' x", QString(1024, u'x')},
        {"written in small pieces with pauses", "printf a; sleep 0.2; printf b; sleep 0.2; printf c", u"abc"_s},
        {"nothing", "true", u""_s},
        {"bytes outside ASCII", "printf '\\303\\251'", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(output(c.line), c.text);
    }
}

TEST_F(RunCommand, ArgumentsReachTheProgramAsTheyAre)
{
    bool done = false;
    // If a shell read this text, either half would create the marker. As a plain argument it is
    // only printed.
    const QString hostile = u"$(touch \"$TOVANA_TEST_MARKER\"); touch \"$TOVANA_TEST_MARKER\""_s;
    runner.TovanaRunNoOutput(u"/bin/echo"_s, {hostile}, &context, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_FALSE(QFileInfo::exists(markerPath()));
}

TEST_F(RunCommand, AProgramThatCannotStartIsLoggedWithABeep)
{
    tovana::test::LogCapture log;
    bool done = false;
    runner.TovanaRunNoOutput(folder.path() + u"/no-such-program"_s, {u"-x"_s}, &context, [&] { done = true; });
    EXPECT_FALSE(done) << "answered inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_TRUE(log.contains(u"Error opening pipe: %1/no-such-program -x"_s.arg(folder.path())))
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(sound.beeps().size(), 1);
}

TEST_F(RunCommand, NoAnswerOnceTheContextIsGone)
{
    bool told = false;
    {
        // The context ends with this block, before the test runs the event loop again, so the
        // answer would come too late for it.
        QObject gone;
        runner.TovanaRunNoOutput("true", &gone, [&] { told = true; });
    }
    // Nothing signals that a callback did not come, so a fixed wait is needed.
    QTest::qWait(500);
    EXPECT_FALSE(told);
}

} // namespace
