// What the sources that follow a service on the system bus share: they
// start against nothing but a bus, and tell when the service is not there.

#include "power/LoginManagerSessionSource.h"
#include "power/LoginManagerSleepSource.h"
#include "volumes/UDisksVolumeSource.h"

#include "PrivateBus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Started {
    bool answeredInsideTheCall = false;
    std::optional<tovana::Status> status;
};

template <typename Source>
Started startOn(const QDBusConnection& bus)
{
    Source source(bus, nullptr);
    QObject context;
    Started started;
    source.start(&context, [&](const tovana::Status& status) { started.status = status; });
    started.answeredInsideTheCall = started.status.has_value();
    static_cast<void>(QTest::qWaitFor([&] { return started.status.has_value(); }));
    return started;
}

// A bus where nobody owns the service's name: the start fails, later and
// never from inside the call, and without waiting on the bus.
TEST(BusSources, FailToStartWhenTheirServiceIsNotOnTheBus)
{
    tovana::test::PrivateBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
    const struct {
        const char* name;
        Started (*start)(const QDBusConnection&);
    } cases[] = {
        {"UDisks2", &startOn<tovana::UDisksVolumeSource>},
        {"the login session", &startOn<tovana::LoginManagerSessionSource>},
        {"sleep and wake", &startOn<tovana::LoginManagerSleepSource>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString connection = u"tovana-alone-"_s + QString::fromUtf8(c.name);
        {
            const Started started = c.start(QDBusConnection::connectToBus(bus.address(), connection));
            EXPECT_FALSE(started.answeredInsideTheCall);
            ASSERT_TRUE(started.status.has_value());
            EXPECT_FALSE(started.status->ok());
        }
        QDBusConnection::disconnectFromBus(connection);
    }
}

} // namespace
