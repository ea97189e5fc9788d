/*
 * Checks how help pages are opened from a bundle's help folder and what happens when they cannot
 * be. Each test builds a small bundle on disk, gives it to the helper together with recording
 * services, and then reads back what was opened, beeped and logged. Success means open requests
 * and no beep. Failure means one beep and one "Help missing" line, whether the page is not found
 * or the desktop refuses it.
 */
#include "kelApplHelp.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "desktop/RecordingDesktopServices.h"
#include "plist/PropertyList.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = tovana::RecordingDesktopServices::Kind;
using Request = tovana::RecordingDesktopServices::Request;

namespace {

// A bundle in a private folder, with or without its help folder, and a
// helper that opens through a recording desktop and beeps into a recording
// sound service.
class HelpPages : public ::testing::Test {
protected:
    // Info.plist is needed in both forms, since the bundle is loaded from its path at the end.
    // Without help, only the Resources folder is made.
    tovana::Bundle makeBundle(bool withHelp)
    {
        const QString path = dir.path() + u"/Tovana.app"_s;
        EXPECT_TRUE(QDir().mkpath(path + u"/Contents/Resources"_s));
        EXPECT_TRUE(tovana::PropertyList::writeFile(path + u"/Contents/Info.plist"_s,
                                                    QVariantMap{{u"CFBundleIdentifier"_s, u"test.help"_s}})
                        .ok());
        if (withHelp) {
            EXPECT_TRUE(QDir().mkpath(helpFolder()));
            QFile page(helpFolder() + u"/TovanaHelp.html"_s);
            // Opening for writing is enough to create the page. It stays empty, because only its
            // path matters here.
            EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        }
        return tovana::Bundle::atPath(path).value();
    }
    QString helpFolder() const { return dir.path() + u"/Tovana.app/Contents/Resources/Tovana Help"_s; }

    int beeps() const { return int(sounds.beeps().size()); }

    QTemporaryDir dir;
    tovana::RecordingDesktopServices desktop;
    tovana::VirtualClock clock;
    // Built from the clock, which is therefore declared before it: members are initialised in the
    // order of their declaration.
    tovana::RecordingSoundService sounds{clock};
    tovana::test::LogCapture log;
};

TEST_F(HelpPages, OpenThePageOrTheFolderAsLocalFilesWithoutABeep)
{
    kelApplHelp help(makeBundle(true), desktop, sounds);
    help.ShowHelp();
    // An empty page name asks for the help folder itself, not for a default page in it. The
    // comparison below also fixes the order of the two requests.
    help.ShowHelpPage({});
    EXPECT_EQ(desktop.requests(), (QList<Request>{{Kind::Open, helpFolder() + u"/TovanaHelp.html"_s},
                                                  {Kind::Open, helpFolder()}}));
    EXPECT_EQ(beeps(), 0);
}

TEST_F(HelpPages, AMissingFolderOrPageLogsAndBeepsAndOpensNothing)
{
    const struct {
        const char* name;
        bool withHelp;
        const char* page;
        const char* logged; // after "Help missing: ", relative to the help folder when it exists
    } cases[] = {
        {"no help folder", false, "TovanaHelp.html", "TovanaHelp.html"},
        {"no help folder, no page", false, "", ""},
        {"no such page", true, "Alarms.html", "/Alarms.html"},
        {"a page outside the folder", true, "../Info.plist", "../Info.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the bundle of the row before. Otherwise a help folder made for one row would
        // still be there for a later row that wants none.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        tovana::RecordingDesktopServices recording;
        // Recorders made anew in each round let the check ask for exactly one beep per row instead
        // of a running total.
        tovana::RecordingSoundService rowSounds(clock);
        kelApplHelp help(makeBundle(c.withHelp), recording, rowSounds);
        tovana::test::LogCapture lines;
        help.ShowHelpPage(QString::fromUtf8(c.page));
        EXPECT_TRUE(recording.requests().isEmpty());
        EXPECT_EQ(rowSounds.beeps().size(), 1);
        const QString logged = QString::fromUtf8(c.logged);
        // A leading slash marks a page looked up in the help folder, so "/Alarms.html" expects the
        // full path. The others expect the text as it was asked for: "../Info.plist" exists on
        // disk, yet is refused and logged unchanged.
        const QString expected = logged.startsWith(u'/') ? helpFolder() + logged : logged;
        EXPECT_TRUE(lines.contains(u"Help missing: "_s + expected)) << lines.lines().join(u'\n').toStdString();
    }
}

TEST_F(HelpPages, ADesktopThatRefusesThePageLogsAndBeeps)
{
    kelApplHelp help(makeBundle(true), desktop, sounds);
    // The page exists here, so only the refusal can cause the beep. The log must still name the
    // full path of the page.
    desktop.failWith(u"no browser"_s);
    help.ShowHelp();
    EXPECT_EQ(beeps(), 1);
    EXPECT_TRUE(log.contains(u"Help missing: "_s + helpFolder() + u"/TovanaHelp.html"_s));
}

} // namespace
