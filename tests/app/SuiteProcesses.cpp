/*
 * Puts a server process, a client of it and a notification centre on one bus that belongs to the
 * test, and builds bundles on disk for them to load. SetUp checks the bus and the scratch
 * directory first, since everything after it uses both. The log path given to the server and each
 * bundle built here lie under scratch, so they go when the fixture does. A test calls startServer
 * before it adds or lists extras, because the answers come from that process.
 */
#include "SuiteProcesses.h"

#include "LocalOutsideServices.h"

#include "bundle/Bundle.h"
#include "plist/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <future>

using namespace Qt::StringLiterals;

namespace {

// Runs call on a new thread and blocks until it returns, so a lambda may capture the caller's
// locals by reference. An exception thrown in call comes out of get() here.
template <typename Call>
auto offGuiThread(Call call)
{
    return std::async(std::launch::async, call).get();
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator entries(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // The rest of the path keeps its leading slash: with from "/a/x" and to "/b", "/a/x/c/d"
        // becomes "/b/c/d". So from must not end in a slash.
        const QString target = to + path.mid(from.size());
        if (entries.fileInfo().isDir())
            QDir().mkpath(target);
        else
            EXPECT_TRUE(QFile::copy(path, target)) << path.toStdString();
    }
}

} // namespace

void SuiteProcesses::SetUp()
{
    ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
    ASSERT_TRUE(scratch.isValid());
    tovana::test::keepOutsideServicesLocal();
    notifications = tovana::DistributedNotificationCenter::createOnBus(bus.address());
}

void SuiteProcesses::startServer(const QProcessEnvironment& display)
{
    server = std::make_unique<tovana::test::ServerProcess>(bus, scratch.path() + u"/probe.log"_s, display);
    ASSERT_TRUE(server->start({u"--no-restore"_s})) << server->output().toStdString();
}

QStringList SuiteProcesses::loadedExtras() const
{
    const tovana::MenuBarClient client(bus.address());
    const tovana::Result<QList<tovana::LoadedMenuExtra>> loaded =
        offGuiThread([&] { return client.listMenuExtrasBlocking(); });
    EXPECT_TRUE(loaded) << loaded.error().toStdString();
    QStringList found;
    // A failed request has already been reported above; the loop then runs over an empty list.
    for (const tovana::LoadedMenuExtra& extra : loaded.valueOr({}))
        found << u"%1 %2"_s.arg(extra.identifier).arg(extra.position);
    return found;
}

tovana::MenuBarStatus SuiteProcesses::add(const QString& bundlePath, int position) const
{
    const tovana::MenuBarClient client(bus.address());
    return offGuiThread([&] { return client.addMenuExtraBlocking(bundlePath, position); });
}

// Counts lines, not matches: a line holding part twice adds one. Before startServer the output is
// empty and the count is 0.
qsizetype SuiteProcesses::serverLinesWith(const QString& part) const
{
    qsizetype count = 0;
    for (const QString& line : serverOutput().split(u'\n'))
        if (line.contains(part))
            ++count;
    return count;
}

QString SuiteProcesses::makeProbeBundle(const QString& name, const QString& identifier,
                                        const QString& principalClass)
{
    const QString root = scratch.path() + u'/' + name + u".menu"_s;
    EXPECT_TRUE(QDir().mkpath(root + u"/Contents/MacOS"_s));
    EXPECT_TRUE(tovana::PropertyList::writeFile(root + u"/Contents/Info.plist"_s,
                                                QVariantMap{{u"CFBundleIdentifier"_s, identifier},
                                                            {u"CFBundleExecutable"_s, u"ProbeExtra.so"_s},
                                                            {u"NSPrincipalClass"_s, principalClass}}));
    // QFile::copy does not overwrite, so a second bundle of the same name in one test fails here.
    EXPECT_TRUE(QFile::copy(QStringLiteral(TOVANA_PROBE_LIBRARY), root + u"/Contents/MacOS/ProbeExtra.so"_s));
    return root;
}

QString SuiteProcesses::copyApplicationWithClock(const QString& clockBundle)
{
    const QString from = builtApplication() + u"/Contents"_s;
    const QString root = scratch.path() + u"/copy/Tovana 2.app"_s;
    const QString to = root + u"/Contents"_s;
    QDir().mkpath(to + u"/MacOS"_s);
    EXPECT_TRUE(QFile::copy(from + u"/Info.plist"_s, to + u"/Info.plist"_s));
    EXPECT_TRUE(QFile::copy(from + u"/MacOS/Tovana 2"_s, to + u"/MacOS/Tovana 2"_s));
    for (const char* resource : {"en.lproj", "MenuCracker.menu"})
        copyTree(from + u"/Resources/"_s + QString::fromUtf8(resource), to + u"/Resources/"_s + QString::fromUtf8(resource));
    for (const char* resource : {"com.norvane.Tovana2.plist", "LocationsConfig.plist"})
        EXPECT_TRUE(QFile::copy(from + u"/Resources/"_s + QString::fromUtf8(resource),
                                to + u"/Resources/"_s + QString::fromUtf8(resource)));
    // The bundle takes the clock's place by its path alone, whatever its own directory was called.
    copyTree(clockBundle, to + u"/Resources/TovanaMenu.menu"_s);
    return root;
}

QString SuiteProcesses::executableOf(const QString& applicationBundle)
{
    return tovana::Bundle::atPath(applicationBundle).valueOr(tovana::Bundle()).executablePath();
}
