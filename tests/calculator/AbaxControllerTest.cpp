// The calculator's controller with its status item, and its calculations of
// text on a bus of the test's own.

#include "WindowScene.h"

#include "AbaxBusNames.h"
#include "AbaxBusService.h"
#include "AbaxController.h"
#include "AbaxStatusItem.h"
#include "AbaxViewEngine.h"
#include "AbaxWindow.h"
#include "PreferenceController.h"

#include "LogCapture.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include "plist/PropertyList.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A window scene with a controller on top of its services. The controller is made on the first
// call of controller(), so a test can change settings beforehand, and as a member of the derived
// struct it is destroyed before the services it uses.
struct ControllerScene : WindowScene {
    AbaxController& controller()
    {
        if (!m_controller)
            m_controller = std::make_unique<AbaxController>(abaxServices);
        return *m_controller;
    }
    QList<tovana::StatusNotifierItem*> items() const { return statusNotifier.published(); }
    // Triggers the status menu's action with exactly this title, dots included. A missing title is
    // a non-fatal failure, so the test goes on after it.
    void choose(const QString& title)
    {
        for (QAction* action : controller().statusItem().menu().actions())
            if (action->text() == title) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << title.toStdString();
    }

private:
    std::unique_ptr<AbaxController> m_controller;
};

TEST(AbaxController, RegistersTheCalculatorsDefaultsWhenMade)
{
    ControllerScene scene;
    // A store of its own, in which the key is absent at first, so the values read below can come
    // only from making the controller.
    tovana::SettingsStore otherStore{scene.folder.path() + u"/other"_s, scene.clock};
    tovana::SettingsDomain& fresh = otherStore.domain(u"com.norvane.Tovana2"_s);
    ASSERT_FALSE(fresh.contains(AbaxActivationKeyKey));
    AbaxServices services = scene.abaxServices;
    // The services are given by position, so their order must follow the members of AbaxServices;
    // only the settings differ from the scene's.
    AbaxController controller({services.clock, services.notifications, fresh, services.clipboard,
                               services.statusNotifier, services.desktop, services.sound, services.bundle});
    // The hot key the application registers next.
    EXPECT_EQ(fresh.integer(AbaxActivationKeyKey), 24);
    EXPECT_EQ(fresh.integer(AbaxActivationModifiersKey), 0x100);
    // A registered default answers integer() but does not show up in keys(), which lists what was
    // written.
    EXPECT_TRUE(fresh.keys().isEmpty()) << "defaults, not written";
}

TEST(AbaxController, TheStatusItemFollowsTheSettingAtOnceOnceTheApplicationRuns)
{
    ControllerScene scene;
    scene.controller();
    EXPECT_TRUE(scene.items().isEmpty()) << "nothing before the application has started";
    scene.controller().applicationLoaded();
    ASSERT_EQ(scene.items().size(), 1);
    EXPECT_EQ(scene.items().front()->id(), AbaxStatusItem::itemId);
    EXPECT_FALSE(scene.items().front()->icon().isNull());
    EXPECT_EQ(scene.items().front()->menu(), &scene.controller().statusItem().menu());

    const struct {
        const char* showMenuIcon;
        int items;
    } steps[] = {{"No", 0}, {"No", 0}, {"Yes", 1}, {"Yes", 1}};
    // Each value is saved twice in a row: a second No must find nothing left to remove, and a
    // second Yes must not publish another item.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.showMenuIcon);
        scene.settings.setValue(AbaxShowMenuIconKey, QString::fromUtf8(step.showMenuIcon));
        scene.preferencesSaved();
        EXPECT_EQ(scene.items().size(), step.items);
    }
}

TEST(AbaxController, TheStatusItemShowsTheCalculatorItsPreferencesAndItsHelp)
{
    ControllerScene scene;
    scene.controller().applicationLoaded();
    ASSERT_EQ(scene.items().size(), 1);

    scene.items().front()->activate({});
    EXPECT_TRUE(scene.controller().window().isVisible());
    // Hidden by hand, so that the next visibility check proves the menu entry and not the
    // activation above.
    scene.controller().window().hide();
    scene.choose(u"Show Calculator"_s);
    EXPECT_TRUE(scene.controller().window().isVisible());

    // The accessor does not create the preferences; it stays null until the menu entry asks for
    // them.
    EXPECT_EQ(scene.controller().preferenceController(), nullptr) << "made on first use";
    scene.choose(u"Calculator Preferences..."_s);
    PreferenceController* preferences = scene.controller().preferenceController();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(preferences->isVisible());
    // The window hides on ticks of the virtual clock, so it is still there until time is advanced.
    // One second is longer than a fade-out takes.
    scene.clock.advance(1s);
    EXPECT_FALSE(scene.controller().window().isVisible()) << "the calculator, above every window, makes way";
    preferences->cancel();
    scene.choose(u"Calculator Preferences..."_s);
    // Comparing the pointers shows that cancelling closes the preferences without replacing them
    // by a new object at the next use.
    EXPECT_EQ(scene.controller().preferenceController(), preferences) << "and kept";

    // This bundle holds no read-me: nothing opens, and the log says so.
    tovana::test::LogCapture log;
    scene.choose(u"Calculator Help"_s);
    EXPECT_TRUE(scene.desktop.requests().isEmpty());
    EXPECT_TRUE(log.containsPart(u"Calculator Read Me"_s));
}

TEST(AbaxController, HelpOpensTheReadMeOfTheBundle)
{
    ControllerScene scene;
    const QString folder = scene.folder.path() + u"/Tovana 2.app"_s;
    ASSERT_TRUE(QDir().mkpath(folder + u"/Contents/Resources"_s));
    // A property list with nothing but an identifier is enough for Bundle::atPath() to accept the
    // folder.
    ASSERT_TRUE(tovana::PropertyList::writeFile(folder + u"/Contents/Info.plist"_s,
                                                QVariantMap{{u"CFBundleIdentifier"_s, u"com.norvane.tests.abax"_s}}));
    QFile readMe(folder + u"/Contents/Resources/Calculator Read Me.html"_s);
    ASSERT_TRUE(readMe.open(QIODevice::WriteOnly));
    readMe.write("<html></html>");
    readMe.close();
    const tovana::Result<tovana::Bundle> bundle = tovana::Bundle::atPath(folder);
    ASSERT_TRUE(bundle) << bundle.error().toStdString();
    AbaxServices services = scene.abaxServices;
    AbaxController controller({services.clock, services.notifications, services.settings, services.clipboard,
                               services.statusNotifier, services.desktop, services.sound, *bundle});
    controller.showHelp(nullptr);
    ASSERT_EQ(scene.desktop.requests().size(), 1);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make equal files differ as text.
    EXPECT_EQ(QFileInfo(scene.desktop.requests().front().path).canonicalFilePath(),
              QFileInfo(readMe).canonicalFilePath());
}

// The calculations on a private bus, called from another connection as the
// command-line client calls them.
class CalculationsOnABus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.ok()) << bus.error().toStdString(); }

    // Opens a further connection to the private bus. Qt hands back the existing connection when a
    // name is used again, so a UUID keeps the names distinct; they are recorded for TearDown.
    // Application and client thus are separate peers on the bus, although both live in this
    // process.
    QDBusConnection connect(const QString& purpose)
    {
        const QString name = purpose + QUuid::createUuid().toString(QUuid::Id128);
        names.append(name);
        return QDBusConnection::connectToBus(bus.address(), name);
    }
    void TearDown() override
    {
        // Runs after the test body's services and connection handles are gone and before the bus
        // member is destroyed, so the connections close while the bus still exists.
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
    }

    // Starts the service and waits for its answer.
    tovana::Status start(AbaxBusService& service)
    {
        // Stays empty until the callback runs, which keeps "no answer yet" apart from an answer
        // that is a refusal.
        std::optional<tovana::Status> started;
        service.start([&](const tovana::Status& status) { started = status; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 10000));
        return started.value_or(tovana::Status::failure(u"no answer"_s));
    }

    // Sends one method call and returns its reply. The service answers from this same thread, so a
    // blocking call would keep it from ever running; the asynchronous call with a spinning event
    // loop lets both sides proceed.
    QDBusMessage call(QDBusConnection& client, const QString& method, const QString& text)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(abaxBus::service, abaxBus::path, abaxBus::interface, method);
        message << text;
        QDBusPendingCallWatcher answer(client.asyncCall(message, 10000));
        // Waits longer than the call's own timeout of 10 seconds, so a missing answer ends as an
        // error reply and not as an unfinished watcher.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 15000));
        return answer.reply();
    }

    tovana::test::PrivateBus bus;
    QStringList names;
    ControllerScene scene;
};

TEST_F(CalculationsOnABus, CalculatesShowsAndReturnsTextUnchangedWhenItGivesNoResult)
{
    QDBusConnection application = connect(u"application-"_s);
    AbaxBusService service(scene.controller().service(), application);
    ASSERT_TRUE(start(service)) << "the name is ours";
    QDBusConnection client = connect(u"client-"_s);

    // The first three texts give a result, with multiplication before addition in 1 + 2 * 3. The
    // others divide by zero, hold a comma, are unfinished or are no expression, and come back
    // character for character.
    const struct {
        const char* text;
        const char* answer;
    } returned[] = {
        {"3*4", "12"},
        {"2/3*3", "2"},
        {"1 + 2 * 3", "7"},
        {"7/0", "7/0"},
        {"7/0+5", "7/0+5"},
        {"1,200*2", "1,200*2"},
        {"3*", "3*"},
        {"hello", "hello"},
    };
    for (const auto& r : returned) {
        SCOPED_TRACE(r.text);
        const QDBusMessage reply = call(client, u"CalculateSelectionAndReturn"_s, QString::fromUtf8(r.text));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).toString(), QString::fromUtf8(r.answer));
    }
    EXPECT_FALSE(scene.controller().window().isVisible()) << "the third calculation shows nothing";

    // A hundred thousand brackets cost one length test.
    const QDBusMessage deep = call(client, u"CalculateSelectionAndReturn"_s, QString(100000, u'('));
    // The text is returned at full length inside a normal reply: too many brackets are treated
    // like any other text without a result, not as a bus error.
    EXPECT_EQ(deep.arguments().value(0).toString().size(), 100000);

    QDBusMessage shown = call(client, u"CalculateSelection"_s, u"3*4"_s);
    EXPECT_EQ(shown.arguments().value(0), QVariant(true));
    EXPECT_TRUE(scene.controller().window().isVisible());
    EXPECT_EQ(scene.controller().viewEngine().displayText(), u"12"_s);

    shown = call(client, u"ShowSelection"_s, u"2+"_s);
    EXPECT_EQ(shown.arguments().value(0), QVariant(true));
    // An unfinished expression can be shown, although it could not be calculated; the trailing
    // space is the display's own spacing after an operator.
    EXPECT_EQ(scene.controller().viewEngine().displayText(), u"2 + "_s);
    shown = call(client, u"ShowSelection"_s, u"c"_s);
    // The letter is not taken as the clear key. The refusal is a reply holding false, so the
    // caller can tell it from a failed call.
    EXPECT_EQ(shown.arguments().value(0), QVariant(false));
    EXPECT_EQ(scene.controller().viewEngine().displayText(), u""_s) << "refused: an empty calculator";
}

TEST_F(CalculationsOnABus, ASecondCopyDoesNotTakeTheNameOver)
{
    QDBusConnection first = connect(u"first-"_s);
    AbaxBusService service(scene.controller().service(), first);
    ASSERT_TRUE(start(service));

    // A complete second calculator with its own connection stands for another copy of the program.
    ControllerScene other;
    QDBusConnection second = connect(u"second-"_s);
    AbaxBusService secondService(other.controller().service(), second);
    // The bus name already has an owner, so the start must end in a failure that carries a reason,
    // not in a queue or a timeout.
    const tovana::Status refused = start(secondService);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.error().isEmpty());

    QDBusConnection client = connect(u"client-"_s);
    const QDBusMessage reply = call(client, u"CalculateSelectionAndReturn"_s, u"2*3"_s);
    // An answer after the refused start shows that the first service still owns the name and still
    // works.
    EXPECT_EQ(reply.arguments().value(0).toString(), u"6"_s);
}

} // namespace
