// The desktop's key-repeat delay, from the X server of the test's own.

#include "input/KeyRepeatSettings.h"

#include "PrivateDisplay.h"
#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the probe as a process of its own, with the private display's environment, and returns the
// line it prints.
QString probe(const tovana::test::PrivateDisplay& display)
{
    QProcess process;
    process.setProcessEnvironment(display.environment());
    process.start(QStringLiteral(TOVANA_KEY_REPEAT_PROBE), {});
    // Also false when the program can't be started. The text returned is no number, so the
    // caller's comparison fails and shows it.
    if (!process.waitForFinished(20000))
        return u"(did not end)"_s;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(KeyRepeatSettings, FollowsTheXServersRepeatDelay)
{
    // Two different delays, so an answer that ignores the server can't pass both.
    for (const int delay : {400, 250}) {
        SCOPED_TRACE(delay);
        const tovana::test::PrivateDisplay display({u"-ardelay"_s, QString::number(delay)});
        ASSERT_TRUE(display.ok()) << display.error().toStdString();
        EXPECT_EQ(probe(display), QString::number(delay));
    }
}

TEST(KeyRepeatSettings, WithoutAnXServerThereIsNone)
{
    // This process runs on the offscreen platform.
    EXPECT_EQ(tovana::KeyRepeatSettings::system().initialDelay(), std::nullopt);
}

} // namespace
