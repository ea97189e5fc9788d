#include "core/GuiThread.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <future>

using namespace Qt::StringLiterals;

namespace {

TEST(GuiThread, IsTheThreadOfTheGuiApplicationOnly)
{
    EXPECT_TRUE(tovana::onGuiThread());
    EXPECT_FALSE(std::async(std::launch::async, [] { return tovana::onGuiThread(); }).get());
    const tovana::Status elsewhere =
        std::async(std::launch::async, [] { return tovana::refuseOnGuiThread("waitBlocking"); }).get();
    EXPECT_TRUE(elsewhere.ok()) << "other threads may wait";
}

// A call that waits, made on the GUI thread, is a programming error: a debug
// build stops at the assertion, a release build logs the refusal and the call
// answers at once with the failure.
TEST(GuiThread, ACallThatWaitsIsRefusedThere)
{
#ifdef QT_NO_DEBUG
    tovana::test::LogCapture log;
    const tovana::Status refused = tovana::refuseOnGuiThread("waitBlocking");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"waitBlocking waits and is not called on the GUI thread"_s);
    EXPECT_TRUE(log.contains(u"Refused: waitBlocking waits and is not called on the GUI thread"_s))
        << log.lines().join(u'\n').toStdString();
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(tovana::refuseOnGuiThread("waitBlocking"), "GUI thread");
#endif
}

} // namespace
