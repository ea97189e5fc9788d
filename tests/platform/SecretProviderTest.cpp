/*
 * Calls the libsecret provider on a private bus where nothing can answer, and watches the
 * callbacks through optionals and a flag that start out empty. Answers arrive through the event
 * loop, so a test has to spin it after the call before it can judge the result.
 */
#include "secrets/LibsecretProvider.h"

#include "PrivateBus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Where no secret service runs (a bus of the test's own, with nothing on
// it), every call answers with a failure, later, and never blocks.
TEST(LibsecretProvider, AnswersAFailureLaterWhereNoSecretServiceRuns)
{
    tovana::test::PrivateBus bus(tovana::test::PrivateBus::SessionBus::PointsHere);
    ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
    tovana::LibsecretProvider provider;
    QObject context;
    const tovana::SecretKey key{u"https://dav.example/"_s, u"ann"_s};

    std::optional<tovana::Status> stored;
    provider.store(key, u"label"_s, u"s3cret"_s, &context, [&](const tovana::Status& status) { stored = status; });
    EXPECT_FALSE(stored) << "answered from inside the call";
    // Spins the event loop that delivers the answer; the 20 seconds are only an upper limit, as
    // the wait ends once the callback has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, 20000));
    EXPECT_FALSE(stored->ok());

    std::optional<tovana::Status> looked;
    provider.lookup(key, &context, [&](const tovana::Status& status, const std::optional<QString>& password) {
        looked = status;
        EXPECT_FALSE(password);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return looked.has_value(); }, 20000));
    EXPECT_FALSE(looked->ok());
}

TEST(LibsecretProvider, SaysNothingOnceTheContextIsGone)
{
    tovana::test::PrivateBus bus(tovana::test::PrivateBus::SessionBus::PointsHere);
    ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
    tovana::LibsecretProvider provider;
    bool answered = false;
    {
        // The test runs no event loop between the lookup and the end of this block, so the context
        // dies before a later answer can arrive.
        QObject context;
        provider.lookup({u"https://dav.example/"_s, u"ann"_s}, &context,
                        [&](const tovana::Status&, const std::optional<QString>&) { answered = true; });
    }
    // Silence has no condition to wait for, so the loop runs for a fixed time.
    QTest::qWait(500);
    EXPECT_FALSE(answered);
}

} // namespace
