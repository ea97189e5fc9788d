// The default application of a file type, from fixture mimeapps.list files
// and applications folders in a throw-away folder.
#include "Environment.h"
#include "TestSupport.h"

#include "applications/MimeDefaultApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MimeDefaults : public ::testing::Test {
protected:
    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The Exec line is the name in lower case, so "Agenda" gives "agenda %f". No such programs are
    // created, so an entry counts as installed here when its file is present and not hidden.
    void application(const QString& relative, const QByteArray& name, const QByteArray& extra = {})
    {
        write(u"apps/"_s + relative,
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name.toLower() + " %f\n" + extra);
    }
    // The user's list is passed before the machine's, and that order decides between them. A
    // failed lookup becomes "none", so the table can expect it like a name.
    QString answer(const QString& type)
    {
        const tovana::Result<tovana::DesktopEntry> entry = tovana::defaultApplicationFor(
            type, {folder.filePath(u"user/mimeapps.list"_s), folder.filePath(u"machine/mimeapps.list"_s)},
            {folder.filePath(u"apps"_s)}, {});
        return entry ? entry->name : u"none"_s;
    }

    QTemporaryDir temporary;
    // Built from the path of the member above, so the temporary folder has to be declared first:
    // members are initialised in the order of their declaration.
    QDir folder{temporary.path()};
};

TEST_F(MimeDefaults, TheFirstInstalledDefaultWinsThenAnAddedOne)
{
    application(u"org.example.Agenda.desktop"_s, "Agenda");
    // The replace turns the ID into the path "kde/korganizer.desktop". The lists name it with the
    // "-", so finding it means trying the subfolder.
    application(u"kde-korganizer.desktop"_s.replace(u'-', u'/'), "KOrganizer");
    application(u"gone.desktop"_s, "Gone", "Hidden=true\n");
    application(u"org.example.Viewer.desktop"_s, "Viewer");
    // For text/calendar the first ID has no file and the second is hidden, so the third is taken.
    // The machine's Agenda for the same type is not reached.
    write(u"user/mimeapps.list"_s, "[Added Associations]\n"
                                   "image/png=org.example.Viewer.desktop;\n"
                                   "[Default Applications]\n"
                                   "text/calendar=missing.desktop;gone.desktop;kde-korganizer.desktop;\n"
                                   "text/x-path=../../bin/sh.desktop;sub/dir.desktop\n");
    // For image/png the user's list only adds Viewer, while this one names Agenda as the default.
    // Defaults are looked for in both lists before additions count, so Agenda wins.
    write(u"machine/mimeapps.list"_s, "[Default Applications]\n"
                                      "text/calendar=org.example.Agenda.desktop\n"
                                      "image/png=org.example.Agenda.desktop\n"
                                      "text/plain=org.example.Agenda.desktop\n");
    const struct {
        const char* type;
        const char* want;
    } cases[] = {
        {"text/calendar", "KOrganizer"},  // missing and hidden entries skipped; "-" for a folder
        {"text/plain", "Agenda"},         // the machine's default
        {"image/png", "Agenda"},          // a default anywhere before an addition
        {"text/x-path", "none"},          // IDs with paths are refused
        {"application/pdf", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(answer(QString::fromUtf8(c.type)), QString::fromUtf8(c.want));
    }
}

TEST_F(MimeDefaults, ListsFollowTheUsersConfigurationBeforeTheMachinesAndTheDesktopsOwnFirst)
{
    // With all four variables set, the result doesn't depend on the account or machine that runs
    // the test.
    tovana::test::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", folder.filePath(u"config"_s).toUtf8());
    environment.set("XDG_CONFIG_DIRS", folder.filePath(u"etc"_s).toUtf8());
    environment.set("XDG_DATA_HOME", folder.filePath(u"data"_s).toUtf8());
    environment.set("XDG_DATA_DIRS", folder.filePath(u"share"_s).toUtf8());
    // The desktop's name is put in lower case for the file name, so "GNOME" gives
    // "gnome-mimeapps.list", which comes before the general file in each folder. The configuration
    // folders come before the data folders. None of these files is created, so the function names
    // the places to look whether or not a file is there.
    EXPECT_EQ(tovana::mimeAppsLists({u"GNOME"_s}),
              (QStringList{folder.filePath(u"config/gnome-mimeapps.list"_s), folder.filePath(u"config/mimeapps.list"_s),
                           folder.filePath(u"etc/gnome-mimeapps.list"_s), folder.filePath(u"etc/mimeapps.list"_s),
                           folder.filePath(u"data/applications/gnome-mimeapps.list"_s),
                           folder.filePath(u"data/applications/mimeapps.list"_s),
                           folder.filePath(u"share/applications/gnome-mimeapps.list"_s),
                           folder.filePath(u"share/applications/mimeapps.list"_s)}));
}

} // namespace
