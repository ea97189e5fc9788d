#pragma once

// The desktop the switcher's tests run on, made inside a private home
// (ScopedXdgHome): applications as desktop entries in the user's and the
// system's folders, the programs they name on PATH, a small icon theme, the
// desktop's recently-used list and the current desktop's name.
//
//   the user's applications          the system's applications
//   alpha.desktop    Alpha (icon)    beta.desktop      Old Beta (shadowed)
//   beta.desktop     Beta            devtool.desktop   Dev Tool (Development)
//                                    util.desktop      Utility Tool (Utility)
//                                    gone.desktop      Gone (TryExec missing)
//                                    display.desktop   Display (Settings, only in FixtureDesk)
//                                    elsewhere.desktop Elsewhere Panel (Settings, only in ElseDesk)
//                                    sound.desktop     Sound (Settings, TryExec present)
//                                    broken.desktop    Broken Panel (Settings, TryExec missing)
//
// The recently-used list names alpha, devtool, gone and util-tool.

#include "Environment.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace tovana::test {

class SwitcherDesktop {
public:
    explicit SwitcherDesktop(const ScopedXdgHome& home)
        : m_home(home), m_programs(home.root() + QStringLiteral("/bin"))
    {
        using namespace Qt::StringLiterals;
        const QString user = home.dataHome() + u"/applications"_s;
        const QString system = home.systemDataDir() + u"/applications"_s;
        for (const char* program : {"alpha-tool", "beta-tool", "devtool", "util-tool", "zed", "panel-tool"})
            makeProgram(QString::fromLatin1(program));

        application(user, "alpha", "Alpha",
                    "Exec=alpha-tool %U\nTryExec=alpha-tool\nIcon=fixture-alpha\nStartupWMClass=AlphaWin\n"
                    "Categories=Office;\n");
        application(user, "beta", "Beta", "Exec=beta-tool\n");
        application(system, "beta", "Old Beta", "Exec=beta-tool --old\n");
        application(system, "devtool", "Dev Tool", "Exec=devtool\nCategories=Development;\n");
        application(system, "util", "Utility Tool", "Exec=util-tool\nCategories=Utility;\n");
        application(system, "gone", "Gone", "Exec=gone-tool\nTryExec=gone-tool\n");
        application(system, "display", "Display",
                    "Exec=panel-tool --display\nCategories=Settings;HardwareSettings;\nOnlyShowIn=FixtureDesk;\n");
        application(system, "elsewhere", "Elsewhere Panel", "Exec=panel-tool\nCategories=Settings;\nOnlyShowIn=ElseDesk;\n");
        application(system, "sound", "Sound", "Exec=panel-tool --sound\nCategories=Settings;\nTryExec=panel-tool\n");
        application(system, "broken", "Broken Panel",
                    "Exec=panel-tool\nCategories=Settings;\nTryExec=missing-panel-tool\n");

        const QString theme = home.dataHome() + u"/icons/hicolor"_s;
        write(theme + u"/index.theme"_s,
              "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
        QDir().mkpath(theme + u"/16x16/apps"_s);
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(QColor(220, 20, 20));
        EXPECT_TRUE(icon.save(theme + u"/16x16/apps/fixture-alpha.png"_s));

        write(home.dataHome() + u"/recently-used.xbel"_s, recentlyUsed({"alpha", "devtool", "gone", "util-tool"}));

        m_environment.set("XDG_CURRENT_DESKTOP", "FixtureDesk");
        m_environment.set("PATH", (m_programs + u':' + qEnvironmentVariable("PATH")).toUtf8());
    }

    // The desktop file of an application of the fixture ("alpha" gives the
    // user's alpha.desktop), with links resolved as the catalogue reads it.
    QString entry(const char* name) const
    {
        using namespace Qt::StringLiterals;
        for (const QString& folder : {m_home.dataHome(), m_home.systemDataDir()}) {
            const QString path = folder + u"/applications/"_s + QString::fromLatin1(name) + u".desktop"_s;
            if (QFile::exists(path))
                return QFileInfo(path).canonicalFilePath();
        }
        return {};
    }
    // A program of the fixture on PATH ("zed").
    QString program(const char* name) const
    {
        return QFileInfo(m_programs + QLatin1Char('/') + QString::fromLatin1(name)).canonicalFilePath();
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }

    // A recently-used list naming these applications, each with its own
    // program as the command line.
    static QByteArray recentlyUsed(std::initializer_list<const char*> applications)
    {
        QByteArray xml = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\" "
                         "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\">\n"
                         "<bookmark href=\"file:///tmp/a.txt\"><info><metadata owner=\"http://freedesktop.org\">"
                         "<bookmark:applications>\n";
        for (const char* name : applications)
            xml += QByteArray("<bookmark:application name=\"") + name + "\" exec=\"&apos;" + name +
                   " %u&apos;\" modified=\"2024-03-01T10:00:00Z\" count=\"1\"/>\n";
        return xml + "</bookmark:applications></metadata></info></bookmark>\n</xbel>\n";
    }

private:
    void application(const QString& folder, const char* id, const char* name, const char* keys)
    {
        write(folder + QLatin1Char('/') + QString::fromLatin1(id) + QStringLiteral(".desktop"),
              QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\n" + keys);
    }
    void makeProgram(const QString& name)
    {
        const QString path = m_programs + QLatin1Char('/') + name;
        write(path, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    const ScopedXdgHome& m_home;
    QString m_programs;
    ScopedEnvironment m_environment;
};

} // namespace tovana::test
