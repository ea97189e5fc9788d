// tovana-defaults as a user runs it: a separate process in this test's
// private home, its exit status and its exact output.

#include "Environment.h"
#include "TestSupport.h"

#include "plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct ToolRun {
    int exitCode = -1; // -1: it crashed or did not end
    QString out;
    QString err;
};

class DefaultsToolTest : public ::testing::Test {
protected:
    QString preferences() const { return home.configHome() + u"/tovana/Preferences"_s; }
    QString fileOf(const QString& domain) const { return preferences() + u'/' + domain + u".plist"_s; }

    // Runs the tool in the private home (made before this is called, so the
    // environment is the home's). A run that does not end is killed and fails.
    ToolRun run(const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProgram(QString::fromUtf8(TOVANA_DEFAULTS_TOOL));
        tool.setArguments(arguments);
        tool.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        tool.start();
        ToolRun result;
        if (!tool.waitForFinished(20000)) {
            tool.kill();
            tool.waitForFinished();
            ADD_FAILURE() << "tovana-defaults " << arguments.join(u' ').toStdString() << " did not end";
            return result;
        }
        result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        result.out = QString::fromUtf8(tool.readAllStandardOutput());
        result.err = QString::fromUtf8(tool.readAllStandardError());
        return result;
    }

    tovana::test::ScopedXdgHome home;
};

// Reading a domain that is there but cannot be read is a failure with a
// reason, never an empty dictionary or a key that "does not exist"; and
// nothing is written over it.
TEST_F(DefaultsToolTest, ADomainThatCannotBeReadFailsWithAReason)
{
    enum class Blocked { NoPermission, Pipe, Folder, Damaged };
    const struct {
        const char* what;
        Blocked how;
        const char* reason; // a part of the message
    } rows[] = {
        {"no permission", Blocked::NoPermission, "Permission denied"},
        {"a named pipe", Blocked::Pipe, "is a named pipe"},
        {"a folder", Blocked::Folder, "is a folder"},
        {"damaged", Blocked::Damaged, "does not parse"},
    };
    QDir().mkpath(preferences());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString domain = u"org.example.Blocked-"_s + QString::number(&row - rows);
        const QString path = fileOf(domain);
        const QByteArray name = QFile::encodeName(path);
        switch (row.how) {
        case Blocked::NoPermission:
            ASSERT_TRUE(tovana::PropertyList::writeFile(path, QVariantMap{{u"Key"_s, 1}}).ok());
            ASSERT_EQ(::chmod(name.constData(), 0), 0);
            if (::access(name.constData(), R_OK) == 0)
                continue; // this user reads files whatever their permissions
            break;
        case Blocked::Pipe:
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            break;
        case Blocked::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Blocked::Damaged: {
            QFile damaged(path);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write("<plist><dict><key>Key");
            break;
        }
        }

        const ToolRun all = run({u"read"_s, domain});
        EXPECT_EQ(all.exitCode, 1);
        EXPECT_TRUE(all.out.isEmpty()) << all.out.toStdString();
        // After the log lines, the tool's own message.
        EXPECT_TRUE(all.err.contains(u"\ntovana-defaults: cannot read the domain "_s + domain + u": "_s))
            << all.err.toStdString();
        EXPECT_TRUE(all.err.contains(QString::fromUtf8(row.reason))) << all.err.toStdString();

        const ToolRun one = run({u"read"_s, domain, u"Key"_s});
        EXPECT_EQ(one.exitCode, 1);
        EXPECT_FALSE(one.err.contains(u"does not exist"_s)) << one.err.toStdString();
        EXPECT_TRUE(one.err.contains(u"cannot read the domain"_s)) << one.err.toStdString();

        if (row.how != Blocked::Damaged) {
            const ToolRun write = run({u"write"_s, domain, u"Key"_s, u"-int"_s, u"2"_s});
            EXPECT_EQ(write.exitCode, 1);
            EXPECT_TRUE(write.err.contains(u"\nCould not save "_s + domain + u": "_s)) << write.err.toStdString();
            struct stat info {};
            ASSERT_EQ(::lstat(name.constData(), &info), 0);
            EXPECT_EQ(S_ISFIFO(info.st_mode), row.how == Blocked::Pipe);
            EXPECT_EQ(S_ISDIR(info.st_mode), row.how == Blocked::Folder);
        }
        ::chmod(name.constData(), 0600);
    }
}

TEST_F(DefaultsToolTest, PrintsTextsWithSeveralLinesExactly)
{
    const QString text = u"line one\n\n\n\tline four & <five>\n\n"_s;
    const QString domain = u"org.example.Lines"_s;
    const ToolRun written = run({u"write"_s, domain, u"Note"_s, text});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();

    const ToolRun one = run({u"read"_s, domain, u"Note"_s});
    EXPECT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_EQ(one.out, u"<string>line one\n\n\n\tline four &amp; &lt;five&gt;\n\n</string>\n"_s);

    const ToolRun all = run({u"read"_s, domain});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(all.out, u"<dict>\n\t<key>Note</key>\n\t<string>line one\n\n\n\tline four &amp; &lt;five&gt;\n\n</string>\n</dict>\n"_s);

    const ToolRun missing = run({u"read"_s, domain, u"Other"_s});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, u"The key Other does not exist in org.example.Lines\n"_s);
}

} // namespace
