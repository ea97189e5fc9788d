/*
 * Checks how a folder tree of .desktop files becomes a list of applications that can be looked up
 * by window, program, ID or path. The fixture writes entries and small programs into a temporary
 * tree, and its settings point the catalogue at that tree. The first two tests call the static
 * load() and look at the list it returns. The later ones create a catalogue object, whose start()
 * reads in the background and whose changed signal tells when a reading is in. Files have to be
 * written before the reading that should find them, except where noticing a new file is the point.
 */
#include "TestSupport.h"

#include "applications/DesktopEntryCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::DesktopEntryCatalog;

namespace {

// Two applications folders (the user's and the system's), a folder of
// programs for PATH, and the catalogue's settings over them.
class DesktopEntryCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const QString& folder : {user(), system(), programs()})
            ASSERT_TRUE(QDir().mkpath(folder));
        // The order is the precedence: the user's folder comes before the system's. The third
        // folder is never created, so a missing one must not stop the reading.
        settings.applicationFolders = {user(), system(), dir.filePath(u"absent/applications"_s)};
        // The relative entry comes first to show that it does not get in the way of finding
        // programs in the absolute folder behind it.
        settings.searchPath = {u"relative/bin"_s, programs()};
        // The name that OnlyShowIn and NotShowIn are compared with in the tests below.
        settings.currentDesktops = {u"XFCE"_s};
    }

    QString user() const { return dir.filePath(u"home/applications"_s); }
    QString system() const { return dir.filePath(u"usr/applications"_s); }
    QString programs() const { return dir.filePath(u"bin"_s); }

    void write(const QString& path, const QByteArray& text)
    {
        // Also makes subfolders, such as the "kde" one that the ID test needs.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A fatal assertion in a helper ends only the helper. The test is marked as failed but
        // goes on without the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Writes no Exec line of its own. Unless extra brings one, the entry has nothing to run.
    void application(const QString& folder, const QString& file, const QByteArray& name, const QByteArray& extra = {})
    {
        write(folder + u'/' + file, "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra);
    }
    QString program(const QString& name)
    {
        const QString path = programs() + u'/' + name;
        write(path, "#!/bin/sh\n");
        // Without the execute permission the file would be plain text to a search for programs.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Asked for after the file is written, because the canonical path of a missing file is
        // empty. It also resolves links in the temporary folder's path, so comparisons with the
        // catalogue's paths hold.
        return QFileInfo(path).canonicalFilePath();
    }

    // The pointer leads into the list passed in, so that list has to outlive it. Null means that
    // no entry has the ID.
    const DesktopEntryCatalog::Application* find(const QList<DesktopEntryCatalog::Application>& all, const char* id)
    {
        for (const DesktopEntryCatalog::Application& a : all)
            if (a.entry.id == QString::fromUtf8(id))
                return &a;
        return nullptr;
    }

    QTemporaryDir dir;
    DesktopEntryCatalog::Settings settings;
};

TEST_F(DesktopEntryCatalogTest, EarlierFoldersShadowLaterOnesByIdAndHiddenEntriesShadowToo)
{
    application(user(), u"editor.desktop"_s, "My Editor", "Exec=editor\n");
    application(system(), u"editor.desktop"_s, "System Editor", "Exec=editor\n");
    // Hidden=true is all this file says. It doesn't appear itself, and it also keeps the system's
    // "Removed" out.
    write(user() + u"/removed.desktop"_s, "[Desktop Entry]\nHidden=true\n");
    application(system(), u"removed.desktop"_s, "Removed", "Exec=removed\n");
    // A broken copy does not shadow the good one behind it.
    write(user() + u"/broken.desktop"_s, "not a desktop entry");
    application(system(), u"broken.desktop"_s, "Repaired", "Exec=broken\n");
    // The subfolder becomes part of the ID: "kde/konsole.desktop" is known as
    // "kde-konsole.desktop".
    application(system(), u"kde/konsole.desktop"_s, "Konsole", "Exec=konsole\n");
    // It has no Exec line, so it is left out of the result.
    application(system(), u"link.desktop"_s, "A link", "");
    // The content would do for an application, but the file name does not end in ".desktop".
    write(system() + u"/notes.txt"_s, "[Desktop Entry]\nType=Application\nName=Not a desktop file\nExec=x\n");

    const QList<DesktopEntryCatalog::Application> all = DesktopEntryCatalog::load(settings);
    QStringList ids;
    for (const DesktopEntryCatalog::Application& a : all)
        ids << a.entry.id + u'=' + a.entry.name;
    // The comparison includes the order: the user's entry first, then the two from the system
    // folder.
    EXPECT_EQ(ids, (QStringList{u"editor.desktop=My Editor"_s, u"broken.desktop=Repaired"_s,
                                u"kde-konsole.desktop=Konsole"_s}));
    EXPECT_EQ(all.constFirst().entry.path, QFileInfo(user() + u"/editor.desktop"_s).canonicalFilePath());
}

TEST_F(DesktopEntryCatalogTest, TryExecAndTheCurrentDesktopDecideWhatIsShown)
{
    const QString tool = program(u"fixture-tool"_s);
    application(system(), u"present.desktop"_s, "Present", "Exec=fixture-tool --x\nTryExec=fixture-tool\n");
    application(system(), u"absolute.desktop"_s, "Absolute", "Exec=x\nTryExec=" + tool.toUtf8() + "\n");
    application(system(), u"missing.desktop"_s, "Missing", "Exec=x\nTryExec=no-such-tool\n");
    application(system(), u"here.desktop"_s, "Here", "Exec=x\nOnlyShowIn=GNOME;XFCE;\n");
    application(system(), u"elsewhere.desktop"_s, "Elsewhere", "Exec=x\nOnlyShowIn=KDE;\n");
    application(system(), u"not-here.desktop"_s, "Not here", "Exec=x\nNotShowIn=XFCE;\n");
    application(system(), u"quiet.desktop"_s, "Quiet", "Exec=x\nNoDisplay=true\n");

    const QList<DesktopEntryCatalog::Application> all = DesktopEntryCatalog::load(settings);
    // Entries that are not installed or not shown are still in the list, and two separate flags
    // tell them apart. "elsewhere.desktop" is installed but made for another desktop, so it gives
    // true and false.
    const struct {
        const char* id;
        bool installed;
        bool shown;
    } rows[] = {
        {"present.desktop", true, true},    {"absolute.desktop", true, true}, {"missing.desktop", false, false},
        {"here.desktop", true, true},       {"elsewhere.desktop", true, false}, {"not-here.desktop", true, false},
        {"quiet.desktop", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const DesktopEntryCatalog::Application* found = find(all, row.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->installed, row.installed);
        EXPECT_EQ(found->shown, row.shown);
    }
    // TryExec named the bare "fixture-tool". The full path comes from looking it up in the search
    // path.
    EXPECT_EQ(find(all, "present.desktop")->program, tool);
    EXPECT_TRUE(find(all, "missing.desktop")->program.isEmpty());
}

TEST_F(DesktopEntryCatalogTest, ReadsOnAWorkerAndAnswersFromMemory)
{
    const QString terminal = program(u"fixture-term"_s);
    application(system(), u"org.example.Term.desktop"_s, "Term", "Exec=fixture-term\nStartupWMClass=FixtureTerm\n");
    application(system(), u"viewer.desktop"_s, "Viewer", "Exec=/opt/viewer/bin/viewer %f\n");
    // No such program is created, so the lookups below have to work from the Exec text alone.
    application(system(), u"calc.desktop"_s, "Calculator", "Exec=fixture-calc\n");
    application(system(), u"display.desktop"_s, "display", "Exec=x\nCategories=Settings;HardwareSettings;\n");
    application(system(), u"access.desktop"_s, "Accessibility", "Exec=x\nCategories=Settings;\n");
    application(system(), u"hidden-panel.desktop"_s, "Hidden panel", "Exec=x\nCategories=Settings;\nNoDisplay=true\n");

    DesktopEntryCatalog catalogue(settings);
    int changes = 0;
    QObject::connect(&catalogue, &DesktopEntryCatalog::changed, &catalogue, [&] { ++changes; });
    catalogue.start();
    // The result arrives through the event loop, which has not run since start(), so this holds
    // however fast the worker is.
    EXPECT_FALSE(catalogue.isLoaded()) << "the folders are read later, elsewhere";
    // Waiting runs the event loop and stops as soon as the condition holds. The 10000 milliseconds
    // are only the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return catalogue.isLoaded(); }, 10000));
    EXPECT_EQ(changes, 1);

    // A null id means that no application may be found. "Calc-Window" is such a row although
    // calc.desktop exists, because part of a name is not enough. The two "Other" rows differ only
    // in the executable, so the path alone makes the match.
    const struct {
        const char* windowClass;
        const char* instance;
        QString executable;
        const char* id;
    } windows[] = {
        {"FixtureTerm", "whatever", {}, "org.example.Term.desktop"}, // StartupWMClass
        {"Unknown", "fixtureterm", {}, "org.example.Term.desktop"},  // StartupWMClass, whatever the case
        {"Org.example.Term", "org.example.Term", {}, "org.example.Term.desktop"}, // desktop-file ID
        {"Viewer", "viewer", {}, "viewer.desktop"},                  // the Exec program's name
        {"Calc-Window", "calc-window", {}, nullptr},
        {"Other", "other", terminal, "org.example.Term.desktop"},    // the program's path
        {"Other", "other", {}, nullptr},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.windowClass);
        const DesktopEntryCatalog::Application* found = catalogue.forWindow(
            QString::fromUtf8(window.windowClass), QString::fromUtf8(window.instance), window.executable);
        // No match becomes an empty string on both sides, so one comparison serves every row and a
        // failure prints the IDs.
        EXPECT_EQ(found ? found->entry.id : QString(), window.id ? QString::fromUtf8(window.id) : QString());
    }

    EXPECT_EQ(catalogue.forProgram(u"calc"_s)->entry.id, u"calc.desktop"_s) << "by desktop-file ID";
    EXPECT_EQ(catalogue.forProgram(u"fixture-calc"_s)->entry.id, u"calc.desktop"_s) << "by Exec program";
    EXPECT_EQ(catalogue.forProgram(terminal)->entry.id, u"org.example.Term.desktop"_s) << "by path";
    EXPECT_EQ(catalogue.forProgram(u"nothing"_s), nullptr);

    QStringList panels;
    for (const DesktopEntryCatalog::Application* panel : catalogue.settingsPanels())
        panels << panel->entry.name;
    // The order is by name, not the order of writing, and the NoDisplay panel is left out.
    EXPECT_EQ(panels, (QStringList{u"Accessibility"_s, u"display"_s}));

    // A new file is seen once the folder has settled, without asking.
    application(system(), u"later.desktop"_s, "Later", "Exec=later\n");
    // Nothing asks for a new reading here. The count goes from 1 to 2 when the catalogue has
    // noticed the file and read the folders again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 2; }, 10000));
    EXPECT_NE(catalogue.withId(u"later.desktop"_s), nullptr);
    EXPECT_NE(catalogue.withPath(catalogue.withId(u"later.desktop"_s)->entry.path), nullptr);
}

TEST_F(DesktopEntryCatalogTest, GoingAwayWhileAReadingIsUnderWayIsSafe)
{
    // Many files make it likely that a worker is still reading when its catalogue goes.
    for (int i = 0; i < 200; ++i)
        application(system(), u"app%1.desktop"_s.arg(i), "App", "Exec=app\n");
    for (int i = 0; i < 5; ++i) {
        // The pointer goes out of scope right after start(), so each round destroys a catalogue
        // whose result has not been handed over.
        auto catalogue = std::make_unique<DesktopEntryCatalog>(settings);
        catalogue->start();
    }
    // Whatever the workers hand over now finds no catalogue.
    QTest::qWait(500);
}

} // namespace
