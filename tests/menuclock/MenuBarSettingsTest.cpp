/*
 * Checks how a time format is searched for seconds and how the menu bar preferences are read from,
 * and written to, a line of numbers. Both are tables of input and expected result, with the
 * failing input named in the trace.
 */
#include "MenuBarPrefsString.h"
#include "MenuBarSettings.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MenuBarSettings, SecondsAreFoundAsTheFormatterReadsTheCodes)
{
    // A code is a percent sign, an optional digit and a letter, read from left to right. In "%%S"
    // the first two signs make a literal percent and the S is plain text; in "%%%S" the third sign
    // starts a real seconds code. "%X" and "%c" count because the time they write includes
    // seconds.
    const struct {
        const char* format;
        bool seconds;
    } cases[] = {
        {"%H:%M", false},       {"%H:%M:%S", true},  {"%1I:%M:%1S %p", true}, {"%X", true},
        {"%c", true},           {"%a %1d %b", false}, {"%%S", false},         {"%%%S", true},
        {"100%% %M", false},    {"%1d", false},      {"%1", false},          {"%", false},
        {"", false},            {"S", false},        {"%x", false},          {"%Z", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(MenuBarSettings::showsSeconds(QString::fromLatin1(c.format)), c.seconds);
    }
}

TEST(MenuBarPrefsString, MissingNumbersKeepTheirDefaults)
{
    // The numbers are the menu flags, the item flags and the network switch. A missing one falls
    // back: the flags to 3 and 0x58D9, the switch to the value passed in as netInfoBefore. That is
    // why "1" appears twice, once with each earlier value.
    const struct {
        const char* text;
        bool netInfoBefore;
        int menuFlags;
        int itemFlags;
        bool netInfo;
    } cases[] = {
        {"5 0 1", false, 5, 0, true},
        {"3 22745 0", true, 3, 0x58D9, false},
        {"1", false, 1, 0x58D9, false},
        {"1", true, 1, 0x58D9, true},
        {"-1 7", false, -1, 7, false},
        {"", true, 3, 0x58D9, true},
        {"garbage", false, 3, 0x58D9, false},
        {"66 16 1 trailing", false, 66, 16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const MenuBarPrefsString v = MenuBarPrefsString::scan(QString::fromLatin1(c.text), c.netInfoBefore);
        EXPECT_EQ(v.menuFlags, c.menuFlags);
        EXPECT_EQ(v.MenuItemFlags, c.itemFlags);
        EXPECT_EQ(v.netInfoEnabled, c.netInfo);
    }
}

TEST(MenuBarPrefsString, IsWrittenAsItsReaderScansIt)
{
    const MenuBarPrefsString v{0x485, 0x58D9, true};
    EXPECT_EQ(v.text(), u"1157 22745 1"_s);
    // The earlier value passed is false, so the true found below can only come from the text.
    const MenuBarPrefsString back = MenuBarPrefsString::scan(v.text(), false);
    EXPECT_EQ(back.menuFlags, v.menuFlags);
    EXPECT_EQ(back.MenuItemFlags, v.MenuItemFlags);
    EXPECT_TRUE(back.netInfoEnabled);
}

} // namespace
