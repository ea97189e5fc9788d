/*
 * Runs against the real build output: asks for the main bundle of the running program and checks
 * its path, identity, version and executable, then looks up a resource and translated texts in it.
 * The tests pass only when the program is started from inside its bundle.
 */
#include "TestSupport.h"

#include "bundle/Bundle.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::Bundle;

// This executable is built into "Bundle Probe.app" by the same build step that
// lays out every deliverable.
TEST(BundleLayout, TheBuiltProgramFindsItsOwnBundle)
{
    const Bundle bundle = Bundle::mainBundle();
    ASSERT_FALSE(bundle.isStandIn()) << "executable: " << QCoreApplication::applicationFilePath().toStdString();
    EXPECT_TRUE(bundle.bundlePath().endsWith(u"/Bundle Probe.app"_s)) << bundle.bundlePath().toStdString();
    EXPECT_EQ(bundle.identifier(), u"com.norvane.tests.BundleProbe"_s);
    EXPECT_EQ(bundle.principalClass(), u"BundleProbe"_s);
    EXPECT_FALSE(bundle.version().isEmpty());
    // Both sides are made canonical, so a symbolic link on the way to the program cannot make two
    // spellings of one file differ.
    EXPECT_EQ(QFileInfo(bundle.executablePath()).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

TEST(BundleLayout, ResourcesCopiedByTheBuildAreFound)
{
    const Bundle bundle = Bundle::mainBundle();
    EXPECT_FALSE(bundle.pathForResource(u"Probe"_s, u"txt"_s).isEmpty());
    EXPECT_EQ(bundle.localizedString(u"Greeting"_s, {}, u"Localizable"_s), u"Hello from the probe"_s);
    EXPECT_EQ(bundle.localizedString(u"Missing"_s, u"fallback"_s, u"Localizable"_s), u"fallback"_s);
}
