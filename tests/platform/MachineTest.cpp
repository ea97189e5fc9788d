// What the machine has, read from kernel files, and ending processes by
// their exact program name.

#include "machine/MachineInfo.h"
#include "machine/ProcessSignals.h"

#include "ChildProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Returns void because ASSERT_TRUE needs it. A failure ends this helper but not the test that
// called it. The file is closed on return, so its content can be read at once.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(ProcMachineInfo, ReadsTheMemoryAndTheFastestProcessor)
{
    // Memory is reported in kB and expected in bytes: 262144 kB is 262144 * 1024, the same as 256
    // << 20. The fastest processor stands second in the first row, so taking the first speed found
    // would give 1200 and fail.
    const struct {
        const char* name;
        QByteArray meminfo;
        QByteArray cpuinfo;
        std::optional<qint64> memory;
        std::optional<double> speed;
    } cases[] = {
        {"a usual machine", "MemTotal:        8029860 kB\nMemFree:  12 kB\n",
         "processor\t: 0\ncpu MHz\t\t: 1200.000\n\nprocessor\t: 1\ncpu MHz\t\t: 3400.5\n", qint64(8029860) * 1024,
         3400.5},
        {"an old one", "MemTotal: 262144 kB\n", "cpu MHz : 450\n", qint64(256) << 20, 450},
        {"no speed reported (some processors)", "MemTotal: 1024 kB\n", "processor : 0\nBogoMIPS : 50.00\n",
         qint64(1) << 20, std::nullopt},
        {"damaged files", "MemTotal: lots\n", "cpu MHz : fast\n", std::nullopt, std::nullopt},
        {"empty files", "", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so no file of an earlier case is left to be read.
        QTemporaryDir proc;
        writeFile(proc.filePath(u"meminfo"_s), c.meminfo);
        writeFile(proc.filePath(u"cpuinfo"_s), c.cpuinfo);
        const tovana::ProcMachineInfo info(proc.path());
        EXPECT_EQ(info.physicalMemory(), c.memory);
        EXPECT_EQ(info.processorSpeed(), c.speed);
    }
    EXPECT_FALSE(tovana::ProcMachineInfo(u"/nonexistent"_s).physicalMemory());
}

TEST(ProcessSignals, EndsOnlyProgramsOfExactlyThatName)
{
    // Copies of sleep under the engine's name and under names a substring
    // or a cut-off name would take for it.
    QTemporaryDir folder;
    const QString sleep = u"/bin/sleep"_s;
    // The kernel cuts a process's short name to 15 characters, so the first three names all become
    // "ScreenSaverEngi" there. Only the full program name tells them apart. The fourth contains
    // the wanted name as a substring.
    const QStringList names{u"ScreenSaverEngine"_s, u"ScreenSaverEngineX"_s, u"ScreenSaverEngin"_s,
                            u"MyScreenSaverEngine"_s};
    std::vector<std::unique_ptr<tovana::test::ChildProcess>> children;
    for (const QString& name : names) {
        ASSERT_TRUE(QFile::copy(sleep, folder.filePath(name)));
        children.push_back(std::make_unique<tovana::test::ChildProcess>(folder.filePath(name), QStringList{u"60"_s}));
        ASSERT_TRUE(children.back()->started()) << name.toStdString();
    }
    // The result counts the processes ended: one of the four.
    EXPECT_EQ(tovana::ProcessSignals::system().terminateAll(u"ScreenSaverEngine"_s), 1);
    ASSERT_TRUE(children.at(0)->waitForExit(std::chrono::seconds(5)));
    EXPECT_EQ(children.at(0)->exitStatus(), QProcess::CrashExit); // by SIGTERM
    // Starts at 1 to leave out the child that was ended. The others must still be running after a
    // short wait, as a signal may take a moment to act.
    for (size_t i = 1; i < children.size(); ++i) {
        SCOPED_TRACE(names.at(qsizetype(i)).toStdString());
        EXPECT_FALSE(children.at(i)->waitForExit(std::chrono::milliseconds(200)));
    }
    // Not a path, not nothing.
    EXPECT_EQ(tovana::ProcessSignals::system().terminateAll(folder.filePath(u"ScreenSaverEngineX"_s)), 0);
    EXPECT_EQ(tovana::ProcessSignals::system().terminateAll(QString()), 0);
}

} // namespace
