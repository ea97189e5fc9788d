#include "ChildProcess.h"
#include "Environment.h"
#include "PrivateBus.h"
#include "PrivateDisplay.h"
#include "ServerProcess.h"
#include "TestSupport.h"

#include "menubar/MenuExtra.h"
#include "statusnotifier/StatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using tovana::test::ChildProcess;
using tovana::test::CommandResult;
using tovana::test::PrivateBus;
using tovana::test::ServerProcess;

namespace {

// The probe program's item as --print-menus shows it.
QString itemBlock(const QString& accessibleName = u"Probe Program"_s)
{
    return u"notifier item tovana-probe-item\n"
           "  title: \"\"\n"
           "  accessible name: \"%1\"\n"
           "  tool tip: \"Probe tool tip\"\n"
           "  menu:\n"
           "    \"&Show Window\" tag 0, enabled\n"
           "    ---\n"
           "    \"Check_Me\" tag 0, enabled, checked\n"
           "    \"More\" tag 0, enabled, submenu:\n"
           "      \"Deeper\" tag 0, enabled\n"
           "    \"Unavailable\" tag 0, disabled\n"_s.arg(accessibleName);
}

// Where the probe's pure blue icon is in a picture of the bar, along its
// middle row: the first and last column, or nothing.
std::optional<std::pair<int, int>> blueColumns(const QImage& bar)
{
    std::optional<std::pair<int, int>> found;
    const QRgb blue = QColor(0, 0, 255).rgb();
    for (int x = 0; x < bar.width(); ++x)
        if (bar.pixel(x, bar.height() / 2) == blue)
            found = std::pair(found ? found->first : x, x);
    return found;
}

// A private home and bus, the bar on it, and the probe program that shows a
// status item through the status notifier protocol.
class NotifierItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
        ASSERT_TRUE(scratch.isValid());
    }

    bool startServer(const QProcessEnvironment& display = {})
    {
        server = std::make_unique<ServerProcess>(bus, scratch.path() + u"/probe.log"_s, display);
        const bool started = server->start({u"--no-restore"_s});
        EXPECT_TRUE(started) << server->output().toStdString();
        return started;
    }

    std::unique_ptr<ChildProcess> startProgram(const QStringList& arguments = {})
    {
        QProcessEnvironment environment;
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        auto program = std::make_unique<ChildProcess>(QStringLiteral(TOVANA_NOTIFIER_PROGRAM), arguments, environment);
        EXPECT_TRUE(program->waitForOutput(u"published org.kde.StatusNotifierItem-"_s))
            << program->errors().toStdString();
        return program;
    }

    CommandResult printMenus() { return tovana::test::runCommand(server->environment(), {u"--print-menus"_s}); }

    // Asks the bar until its menus hold (or no longer hold) text.
    bool waitForMenus(const QString& text, bool shown = true)
    {
        return QTest::qWaitFor([&] { return printMenus().standardOutput.contains(text) == shown; }, 15000);
    }

    QImage snapshot()
    {
        const QString path = scratch.path() + u"/bar.png"_s;
        const CommandResult shot = tovana::test::runCommand(server->environment(), {u"--snapshot"_s, path});
        EXPECT_EQ(shot.exitCode, 0) << shot.standardError.toStdString();
        return QImage(path);
    }

    tovana::test::ScopedXdgHome home;
    QTemporaryDir scratch;
    PrivateBus bus;
    std::unique_ptr<ServerProcess> server;
};

} // namespace

TEST_F(NotifierItems, TheBarShowsAnotherProgramsItemWithItsMenuUntilTheProgramEnds)
{
    ASSERT_TRUE(startServer());
    auto program = startProgram();
    ASSERT_TRUE(waitForMenus(u"notifier item tovana-probe-item"_s)) << server->output().toStdString();
    EXPECT_TRUE(waitForMenus(u"Unavailable"_s)) << "the menu arrives after the item";
    const CommandResult printed = printMenus();
    EXPECT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.standardOutput, itemBlock());

    // The icon at the bar's right end, scaled to the bar.
    const QImage bar = snapshot();
    ASSERT_EQ(bar.height(), tovana::MenuExtra::barThickness());
    const auto blue = blueColumns(bar);
    ASSERT_TRUE(blue.has_value()) << "no icon in the bar";
    EXPECT_EQ(blue->second - blue->first + 1, 18);
    EXPECT_GT(blue->first, bar.width() / 2);

    // Changes follow; a withdrawn item goes and comes back.
    program->write("title Renamed\n");
    EXPECT_TRUE(waitForMenus(u"accessible name: \"Renamed\""_s));
    program->write("withdraw\n");
    EXPECT_TRUE(waitForMenus(u"notifier item"_s, false));
    program->write("publish\n");
    EXPECT_TRUE(waitForMenus(u"notifier item tovana-probe-item"_s));

    program->write("quit\n");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_TRUE(waitForMenus(u"notifier item"_s, false)) << "the item goes with its program";
    EXPECT_FALSE(blueColumns(snapshot()).has_value());
    EXPECT_EQ(server->stop(), 0);
}

TEST_F(NotifierItems, AnItemShownBeforeTheBarStartsAppearsOnceItDoes)
{
    auto program = startProgram();
    ASSERT_TRUE(startServer());
    EXPECT_TRUE(waitForMenus(u"notifier item tovana-probe-item"_s)) << server->output().toStdString();
}

// On a desktop that keeps a register of status items of its own, the bar is
// one more host of it; when that register goes, the bar keeps the items.
TEST_F(NotifierItems, TheBarHostsTheItemsOfADesktopsOwnRegister)
{
    const QString name = u"desktop-register-"_s + QUuid::createUuid().toString(QUuid::Id128);
    {
        QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), name);
        auto watcher = std::make_unique<tovana::StatusNotifierWatcher>(desktop);
        watcher->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher->isActive(); }, 10000));
        ASSERT_TRUE(startServer());
        auto program = startProgram();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher->registeredItems().size() == 1; }, 10000));
        EXPECT_TRUE(waitForMenus(u"notifier item tovana-probe-item"_s)) << server->output().toStdString();
        EXPECT_TRUE(server->output().contains(u"Another program keeps the desktop's status items"_s));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher->isHostRegistered(); }, 10000));

        watcher.reset();
        desktop = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name);
        // The bar takes the register over and the program registers again.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return server->output().contains(u"Keeping the desktop's status items"_s);
        }, 15000)) << server->output().toStdString();
        EXPECT_TRUE(waitForMenus(u"notifier item tovana-probe-item"_s));
        EXPECT_EQ(printMenus().standardOutput, itemBlock());
    }
}

// Clicks on the real bar (on an X server of the test's own), from outside
// with xdotool, as a mouse would.
TEST_F(NotifierItems, ClicksActivateTheItemOrOpenItsMenu)
{
    tovana::test::PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.error().toStdString();
    ASSERT_TRUE(startServer(display.environment()));

    for (const bool menuOnly : {false, true}) {
        SCOPED_TRACE(menuOnly ? "an item that is only a menu" : "an item that activates");
        auto program = startProgram(menuOnly ? QStringList{u"--menu-only"_s} : QStringList{});
        ASSERT_TRUE(waitForMenus(u"Unavailable"_s)) << server->output().toStdString();
        const auto blue = blueColumns(snapshot());
        ASSERT_TRUE(blue.has_value());
        const QString x = QString::number((blue->first + blue->second) / 2);
        const QString y = QString::number(tovana::MenuExtra::barThickness() / 2);

        // --print-menus opens the menus too, as far as the program can tell:
        // only what came after each click counts.
        const auto after = [&](qsizetype from, const QString& text) {
            return QTest::qWaitFor([&] { return program->output().mid(from).contains(text); }, 10000);
        };
        qsizetype before = program->output().size();
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"mousemove"_s, x, y, u"click"_s, u"1"_s}));
        if (menuOnly) {
            EXPECT_TRUE(after(before, u"menu shown\n"_s)) << program->output().toStdString();
            EXPECT_FALSE(program->output().contains(u"activated"_s));
            ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"Escape"_s}));
        } else {
            EXPECT_TRUE(program->waitForOutput(u"activated %1 "_s.arg(x))) << program->output().toStdString();
        }

        // The menu on the right button; its first entry chosen with the keys.
        before = program->output().size();
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"mousemove"_s, x, y, u"click"_s, u"3"_s}));
        EXPECT_TRUE(after(before, u"menu shown\n"_s)) << program->output().toStdString();
        QTest::qWait(300);
        ASSERT_TRUE(display.run(u"xdotool"_s, {u"key"_s, u"Down"_s, u"Return"_s}));
        EXPECT_TRUE(program->waitForOutput(u"chose Show Window\n"_s)) << program->output().toStdString();

        program->write("quit\n");
        ASSERT_TRUE(program->waitForExit());
        ASSERT_TRUE(waitForMenus(u"notifier item"_s, false));
    }
}
