#include "TestSupport.h"

#include "notify/NotificationCenter.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

using namespace tovana;

namespace {

// A private centre and a log that every test observer writes to, so a test
// reads the order of the calls back as one list.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter::Handler logAs(const QString& who)
    {
        return [this, who](const Notification& n) { calls << who + u':' + n.name; };
    }

    NotificationCenter centre;
    QStringList calls;
};

} // namespace

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameAndOfEveryNameInRegistrationOrder)
{
    QObject a, b, c, d;
    centre.addObserver(&a, u"Tick"_s, logAs(u"a"_s));
    centre.addObserver(&b, QString(), logAs(u"b"_s));
    centre.addObserver(&c, u"Tock"_s, logAs(u"c"_s));
    centre.addObserver(&d, u"Tick"_s, logAs(u"d"_s));

    centre.post(u"Tick"_s);
    centre.post(u"Tock"_s);
    centre.post(u"Other"_s);

    EXPECT_EQ(calls, (QStringList{u"a:Tick"_s, u"b:Tick"_s, u"d:Tick"_s, u"b:Tock"_s, u"c:Tock"_s, u"b:Other"_s}));
}

TEST_F(NotificationCenterTest, HandsTheObjectAndUserInformationToTheHandler)
{
    QObject owner;
    std::vector<Notification> seen;
    centre.addObserver(&owner, u"Saved"_s, [&](const Notification& n) { seen.push_back(n); });

    const QVariantMap info{{u"count"_s, 3}};
    centre.post(u"Saved"_s, NotificationObject(&owner), info);
    centre.post(u"Saved"_s);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].object.identity(), &owner);
    EXPECT_EQ(seen[0].userInfo.toMap(), info);
    EXPECT_TRUE(seen[1].object.isNone());
    EXPECT_FALSE(seen[1].userInfo.isValid());
}

TEST_F(NotificationCenterTest, AnObjectFilterAcceptsOnlyThatObject)
{
    int fetcherA = 0, fetcherB = 0;
    const NotificationObject none;
    const NotificationObject a(&fetcherA);
    const NotificationObject b(&fetcherB);
    const NotificationObject text(u"1 2 3"_s);
    const NotificationObject otherText(u"1 2 4"_s);
    const NotificationObject emptyText(QString{});
    const struct {
        const char* row;
        NotificationObject filter;
        NotificationObject posted;
        bool heard;
    } cases[] = {
        {"no filter hears no object", none, none, true},
        {"no filter hears an address", none, a, true},
        {"no filter hears a text", none, text, true},
        {"an address hears itself", a, a, true},
        {"an address ignores another address", a, b, false},
        {"an address ignores no object", a, none, false},
        {"an address ignores a text", a, text, false},
        {"a text hears an equal text", text, NotificationObject(u"1 2 3"_s), true},
        {"a text ignores another text", text, otherText, false},
        {"a text ignores no object", text, none, false},
        {"the empty text is not no object", emptyText, none, false},
        {"the empty text hears the empty text", emptyText, NotificationObject(QString{}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        NotificationCenter filtered;
        QObject owner;
        bool heard = false;
        filtered.addObserver(&owner, u"Changed"_s, [&](const Notification&) { heard = true; }, c.filter);
        filtered.post(u"Changed"_s, c.posted);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(NotificationCenterTest, RemovesAllOfAnOwnersRegistrationsOrOnlyThoseOfOneName)
{
    QObject a, b;
    centre.addObserver(&a, u"Tick"_s, logAs(u"a"_s));
    centre.addObserver(&a, u"Tock"_s, logAs(u"a"_s));
    centre.addObserver(&a, QString(), logAs(u"a-any"_s));
    centre.addObserver(&b, u"Tick"_s, logAs(u"b"_s));

    centre.removeObserver(&a, u"Tick"_s);
    centre.post(u"Tick"_s);
    centre.post(u"Tock"_s);
    EXPECT_EQ(calls, (QStringList{u"a-any:Tick"_s, u"b:Tick"_s, u"a:Tock"_s, u"a-any:Tock"_s}));

    calls.clear();
    centre.removeObserver(&a);
    centre.post(u"Tick"_s);
    centre.post(u"Tock"_s);
    EXPECT_EQ(calls, (QStringList{u"b:Tick"_s}));
}

TEST_F(NotificationCenterTest, ForgetsTheRegistrationsOfADestroyedOwner)
{
    auto gone = std::make_unique<QObject>();
    QObject stays;
    centre.addObserver(gone.get(), u"Tick"_s, logAs(u"gone"_s));
    centre.addObserver(&stays, u"Tick"_s, logAs(u"stays"_s));
    gone.reset();

    centre.post(u"Tick"_s);
    EXPECT_EQ(calls, (QStringList{u"stays:Tick"_s}));

    // A later owner, perhaps at the same address, inherits nothing and is
    // watched afresh.
    auto next = std::make_unique<QObject>();
    centre.addObserver(next.get(), u"Tock"_s, logAs(u"next"_s));
    next.reset();
    calls.clear();
    centre.post(u"Tick"_s);
    centre.post(u"Tock"_s);
    EXPECT_EQ(calls, (QStringList{u"stays:Tick"_s}));
}

TEST_F(NotificationCenterTest, AnObserverRemovedOrDestroyedDuringDeliveryIsNotCalledAfterwards)
{
    QObject first, removedByName, removedByOwner, last;
    auto destroyed = std::make_unique<QObject>();
    centre.addObserver(&first, u"Tick"_s, [&](const Notification& n) {
        calls << u"first:"_s + n.name;
        centre.removeObserver(&removedByName, u"Tick"_s);
        centre.removeObserver(&removedByOwner);
        destroyed.reset();
    });
    centre.addObserver(&removedByName, u"Tick"_s, logAs(u"removedByName"_s));
    centre.addObserver(&removedByOwner, u"Tick"_s, logAs(u"removedByOwner"_s));
    centre.addObserver(destroyed.get(), u"Tick"_s, logAs(u"destroyed"_s));
    centre.addObserver(&last, u"Tick"_s, logAs(u"last"_s));

    centre.post(u"Tick"_s);
    EXPECT_EQ(calls, (QStringList{u"first:Tick"_s, u"last:Tick"_s}));
}

TEST_F(NotificationCenterTest, AHandlerThatRemovesItselfFinishesAndOthersStillRun)
{
    QObject self, other;
    centre.addObserver(&self, u"Tick"_s, [&](const Notification& n) {
        centre.removeObserver(&self);
        // Still running on a handler the centre no longer lists.
        calls << u"self:"_s + n.name;
    });
    centre.addObserver(&other, u"Tick"_s, logAs(u"other"_s));

    centre.post(u"Tick"_s);
    centre.post(u"Tick"_s);
    EXPECT_EQ(calls, (QStringList{u"self:Tick"_s, u"other:Tick"_s, u"other:Tick"_s}));
}

TEST_F(NotificationCenterTest, AnObserverAddedDuringDeliveryHearsOnlyLaterPosts)
{
    QObject adder, added;
    bool once = true;
    centre.addObserver(&adder, u"Tick"_s, [&](const Notification&) {
        if (std::exchange(once, false))
            centre.addObserver(&added, u"Tick"_s, logAs(u"added"_s));
    });

    centre.post(u"Tick"_s);
    EXPECT_TRUE(calls.isEmpty());
    centre.post(u"Tick"_s);
    EXPECT_EQ(calls, (QStringList{u"added:Tick"_s}));
}

TEST_F(NotificationCenterTest, APostFromAHandlerIsDeliveredInFullBeforeTheOuterOneGoesOn)
{
    QObject a, b, c;
    centre.addObserver(&a, u"Outer"_s, [&](const Notification& n) {
        calls << u"a:"_s + n.name;
        centre.post(u"Inner"_s);
    });
    centre.addObserver(&b, QString(), logAs(u"b"_s));
    centre.addObserver(&c, u"Inner"_s, logAs(u"c"_s));

    centre.post(u"Outer"_s);
    EXPECT_EQ(calls, (QStringList{u"a:Outer"_s, u"b:Inner"_s, u"c:Inner"_s, u"b:Outer"_s}));
}

TEST_F(NotificationCenterTest, PrivateCentresAndTheProcessCentreDoNotHearEachOther)
{
    QObject owner;
    NotificationCenter::system().addObserver(&owner, u"Tick"_s, logAs(u"default"_s));
    centre.addObserver(&owner, u"Tick"_s, logAs(u"private"_s));

    centre.post(u"Tick"_s);
    NotificationCenter::system().post(u"Tick"_s);
    EXPECT_EQ(calls, (QStringList{u"private:Tick"_s, u"default:Tick"_s}));
}

TEST_F(NotificationCenterTest, ANotificationWithoutANameIsNotDelivered)
{
    QObject owner;
    centre.addObserver(&owner, QString(), logAs(u"any"_s));
    centre.post(QString());
    EXPECT_TRUE(calls.isEmpty());
}
