#include "TestSupport.h"

#include "hotkeys/RecordingHotKeyCenter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using tovana::KeyCombination;
using tovana::RecordingHotKeyCenter;

namespace {

// The fake keeps to the contract the desktop centres keep, since the
// application's tests rely on it in their place.
TEST(RecordingHotKeyCenter, KeepsToTheContractOfTheDesktopCentres)
{
    RecordingHotKeyCenter center;
    auto context = std::make_unique<QObject>();
    int first = 0;
    int second = 0;
    ASSERT_TRUE(center.registerHotKey(u"cal"_s, {8, 0xB00}, context.get(), [&] { ++first; }));
    // A second registration under the name replaces the first.
    ASSERT_TRUE(center.registerHotKey(u"cal"_s, {3, 0xB00}, context.get(), [&] { ++second; }));
    EXPECT_TRUE(center.press(u"cal"_s));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(center.registrations().value(u"cal"_s).combination, (KeyCombination{3, 0xB00}));

    // A refused registration keeps nothing under its name, not even the old one.
    center.refuse({8, 0x1000});
    EXPECT_FALSE(center.registerHotKey(u"cal"_s, {8, 0x1000}, context.get(), [] {}));
    EXPECT_FALSE(center.isRegistered(u"cal"_s));
    EXPECT_EQ(center.calls(), (QStringList{u"cal"_s, u"cal"_s, u"cal"_s}));

    // Once its context is gone an action never runs.
    ASSERT_TRUE(center.registerHotKey(u"floater"_s, {3, 0xB00}, context.get(), [&] { ++first; }));
    context.reset();
    EXPECT_FALSE(center.press(u"floater"_s));
    EXPECT_EQ(first, 0);

    center.unregisterHotKey(u"floater"_s);
    center.unregisterHotKey(u"never registered"_s);
    EXPECT_FALSE(center.isRegistered(u"floater"_s));
}

} // namespace
