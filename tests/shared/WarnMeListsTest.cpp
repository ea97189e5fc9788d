// The warn-me lists: which copy is read, and what counts as an entry.

#include "WarnMeLists.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "kelPaths.h"

#include "plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WarnMeLists, TheUserCopyComesFirstThenTheMachineCopyThenTheDefault)
{
    enum Copy { User = 1, Machine = 2, Default = 4, DamagedUser = 8 };
    const struct {
        const char* name;
        int copies;
        QStringList want;
    } cases[] = {
        {"all three", User | Machine | Default, {u"1"_s}},
        {"the machine's and the default", Machine | Default, {u"2"_s}},
        {"the default only", Default, {u"3"_s, u"-"_s}},
        {"a damaged user copy is passed over", DamagedUser | Machine, {u"2"_s}},
        {"none", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tovana::test::ScopedXdgHome home;
        tovana::test::LogCapture log;
        QTemporaryDir bundle;
        const QString defaultPath = bundle.filePath(u"WarnMeTimes.plist"_s);
        QDir().mkpath(kelPaths::userSupportFolder());
        QDir().mkpath(kelPaths::machineListFolder());
        const QString user = QDir(kelPaths::userSupportFolder()).filePath(u"WarnMeTimes.plist"_s);
        if (c.copies & User) {
            ASSERT_TRUE(tovana::PropertyList::writeFile(user, QVariantList{1}).ok());
        }
        if (c.copies & DamagedUser) {
            QFile damaged(user);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write("<plist><array><string>");
        }
        if (c.copies & Machine) {
            ASSERT_TRUE(tovana::PropertyList::writeFile(
                            QDir(kelPaths::machineListFolder()).filePath(u"WarnMeTimes.plist"_s), QVariantList{u"2"_s})
                            .ok());
        }
        if (c.copies & Default) {
            ASSERT_TRUE(
                tovana::PropertyList::writeFile(defaultPath, QVariantList{3, u"-"_s, QVariantMap{{u"x"_s, 1}}}).ok());
        }
        EXPECT_EQ(loadWarnMeTitles(u"WarnMeTimes"_s, defaultPath), c.want);
        EXPECT_EQ(loadWarnMeList(u"WarnMeTimes"_s, defaultPath).has_value(), c.copies != 0);
        if (c.copies & DamagedUser) {
            EXPECT_TRUE(log.containsPart(user));
        }
    }
}

} // namespace
