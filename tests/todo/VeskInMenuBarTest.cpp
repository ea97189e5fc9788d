// The to-do extra as the main application loads it: its bundle inside
// "Tovana 2.app", in a real menu-bar server process, read through the
// server's own printout (`tovana-menubar --print-menus`).
#include "Environment.h"
#include "PrivateBus.h"
#include "ServerProcess.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using tovana::test::CommandResult;
using tovana::test::runCommand;

namespace {

// Starts the server, adds the extra with one command and prints the menus with another. Each step
// is asserted, because the next one has nothing to work on if it fails, and the server's output is
// attached to explain most failures.
TEST(VeskInMenuBar, TheServerLoadsTheExtraFromTheMainApplicationWithItsHelpItem)
{
    tovana::test::PrivateBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
    QTemporaryDir scratch;
    // Declared after the bus and the scratch directory, so it is destroyed before both, while its
    // bus and log path still exist.
    tovana::test::ServerProcess server(bus, scratch.path() + u"/server.log"_s);
    ASSERT_TRUE(server.start({u"--no-restore"_s})) << server.output().toStdString();

    const QString bundle = QStringLiteral(TOVANA_MAIN_APPLICATION_BUNDLE) + u"/Contents/Resources/VeskMenuExtra.menu"_s;
    // The command runs with the server's own environment, so that it addresses this server and not
    // one on the user's session.
    const CommandResult added = runCommand(server.environment(), {u"--add"_s, bundle});
    ASSERT_EQ(added.exitCode, 0) << added.standardError.toStdString() << server.output().toStdString();

    const CommandResult printed = runCommand(server.environment(), {u"--print-menus"_s});
    ASSERT_EQ(printed.exitCode, 0) << printed.standardError.toStdString();
    // The whole printout is compared, so an additional extra or menu item would also fail here.
    EXPECT_EQ(printed.standardOutput, u"com.norvane.TovanaCAL\n"
                                      "  title: \"\"\n"
                                      "  accessible name: \"Tovana To Do's\"\n"
                                      "  tool tip: \"Tovana To Do's\"\n"
                                      "  menu:\n"
                                      "    ---\n"
                                      "    \"Help\" tag -12, enabled\n"_s)
        << server.output().toStdString();
    EXPECT_FALSE(server.output().contains(u"VeskMenuView image=nil"_s)) << "the icon was found";
}

} // namespace
