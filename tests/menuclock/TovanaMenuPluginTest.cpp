#include "Environment.h"
#include "TestSupport.h"

#include "menubar/MenuExtra.h"
#include "menubar/MenuExtraPlugin.h"

#include <QLibrary>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Factory = tovana::MenuExtra* (*)(const QString&);

// The plug-in as the menu-bar server sees it: a library in the bundle the
// build laid out, with one factory named after the principal class.
class TovanaMenuPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never unloaded: the plug-in's own clock lives on in the application.
        library.setFileName(QString::fromUtf8(TOVANA_MENU_PLUGIN));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        factory = reinterpret_cast<Factory>(library.resolve(TOVANA_MENU_EXTRA_FACTORY_SYMBOL_PREFIX "TovanaMenu"));
        ASSERT_NE(factory, nullptr);
    }

    tovana::test::ScopedXdgHome home;
    QLibrary library;
    Factory factory = nullptr;
};

TEST_F(TovanaMenuPlugin, MakesTheClockFromItsBundle)
{
    std::unique_ptr<tovana::MenuExtra> extra(factory(QString::fromUtf8(TOVANA_MENU_BUNDLE)));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->bundleIdentifier(), u"com.norvane.TovanaMenu2"_s);
    EXPECT_FALSE(extra->image().isNull()) << "the clock is drawn at once";
    EXPECT_GT(extra->length(), 0);
    ASSERT_NE(extra->menu(), nullptr);
    EXPECT_EQ(extra->menu()->title(), u"Tovana"_s);
    EXPECT_FALSE(extra->accessibleName().isEmpty());
    extra->willUnload();
}

TEST_F(TovanaMenuPlugin, RefusesAFolderThatIsNoBundle)
{
    QTemporaryDir empty;
    EXPECT_EQ(factory(empty.path()), nullptr);
}

} // namespace
