#include "LogCapture.h"
#include "TestSupport.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSuiteFolder, "tovana.notify")
Q_LOGGING_CATEGORY(lcNested, "tovana.menubar.client")
Q_LOGGING_CATEGORY(lcLookalike, "tovanaish")
Q_LOGGING_CATEGORY(lcOther, "qt.other")

} // namespace

// The suite's folders log in categories of their own; a test that looks for a
// warning must see it whichever folder wrote it.
TEST(LogCapture, RecordsEveryCategoryOfTheSuiteAndNoOther)
{
    tovana::test::LogCapture log;
    qCWarning(lcSuiteFolder) << "a warning of a folder";
    qCInfo(lcNested) << "a line of a folder below a folder";
    qCWarning(lcLookalike) << "not the suite's";
    qCWarning(lcOther) << "not the suite's either";
    qWarning() << "nor the default category's";

    EXPECT_EQ(log.lines(), (QStringList{u"a warning of a folder"_s, u"a line of a folder below a folder"_s}));
}
