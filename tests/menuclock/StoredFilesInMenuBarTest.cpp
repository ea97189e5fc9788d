// The clock extra in a real menu-bar server process when one of the files it
// reads at load is a named pipe: the load must neither block the server nor
// fail, and the pipe is left as it is.

#include "Environment.h"
#include "PrivateBus.h"
#include "ServerProcess.h"
#include "TestSupport.h"

#include "paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using tovana::test::CommandResult;
using tovana::test::runCommand;

namespace {

const QString clockBundle = QStringLiteral(TOVANA_MENU_BUNDLE);
const QString clockIdentifier = u"com.norvane.TovanaMenu2"_s;

bool isPipe(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(StoredFilesInMenuBar, APipeInPlaceOfAFileTheClockReadsBlocksNothing)
{
    const struct {
        const char* what;
        QString (*path)();
    } cases[] = {
        {"the suite's settings file",
         [] { return tovana::Paths::userPreferences() + u"/com.norvane.Tovana2.plist"_s; }},
        {"the locations file",
         [] { return tovana::Paths::map(u"~/Library/Application Support/Tovana Locations"_s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tovana::test::ScopedXdgHome home;
        tovana::test::PrivateBus bus;
        ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
        QTemporaryDir scratch;
        const QString pipe = c.path();
        QDir().mkpath(QFileInfo(pipe).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        // Each client call below gives up after 20 s, so a server that
        // blocks fails the test instead of hanging it.
        tovana::test::ServerProcess server(bus, scratch.path() + u"/server.log"_s);
        ASSERT_TRUE(server.start({u"--no-restore"_s})) << server.output().toStdString();
        const CommandResult added = runCommand(server.environment(), {u"--add"_s, clockBundle});
        EXPECT_EQ(added.exitCode, 0) << added.standardError.toStdString() << server.output().toStdString();
        const CommandResult listed = runCommand(server.environment(), {u"--list"_s});
        EXPECT_EQ(listed.exitCode, 0) << listed.standardError.toStdString();
        EXPECT_TRUE(listed.standardOutput.startsWith(clockIdentifier + u'\t')) << listed.standardOutput.toStdString();
        EXPECT_TRUE(server.output().contains(u"is a named pipe, not a file that can be read"_s))
            << server.output().toStdString();
        EXPECT_EQ(server.stop(), 0) << server.output().toStdString();
        EXPECT_TRUE(isPipe(pipe)) << "the pipe is left as it is";
    }
}

} // namespace
