/*
 * Compares the whole text of the clock's network tool tip, then checks when it has a date line, at
 * which seconds it is rebuilt and which page follows a failed external address lookup. The text
 * cases fill a NetworkToolTip by position and hand text() a function that takes a key and a
 * fallback, so both the fallback wording and a replaced string can be tried. The remaining tests
 * pass plain integers and need no running clock, network or menu.
 */
#include "NetworkToolTip.h"

#include "MenuBarFlags.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The strings table has none of the keys: every text is the one it falls back on.
QString untranslated(const QString&, const QString& fallback) { return fallback; }

TEST(NetworkToolTip, ReadsAsTheClockShowsIt)
{
    // Ends with a line break, so the break that opens the External IP part leaves an empty line
    // between the two blocks.
    const QString names = u"Current User: anna\nComputer Name: Anna's Laptop\nLocal Host: anna-laptop\n"_s;
    // The tip's values stand in this order: date, whether it is on, user, computer, host, external
    // address, internal addresses.
    const struct {
        const char* name;
        NetworkToolTip tip;
        QString want;
    } cases[] = {
        {"off, the date in the bar", {}, u"Tovana International Clock, Stocks & Calendar"_s},
        {"off, the date in the tool tip", {u"Sat 19 Dec"_s}, u"Sat 19 Dec\n"_s},
        {"on, nothing known", {{}, true},
         u"Current User: no user\nComputer Name: not defined\nLocal Host: not defined\n\n\tExternal IP: N/A"_s},
        {"on, with the date", {u"Sat 19 Dec"_s, true, u"anna"_s, u"Anna's Laptop"_s, u"anna-laptop"_s},
         u"Sat 19 Dec\n"_s + names + u"\n\tExternal IP: N/A"_s},
        {"two internal addresses in their order",
         {{}, true, u"anna"_s, u"Anna's Laptop"_s, u"anna-laptop"_s, u"203.0.113.7"_s,
          {u"192.168.1.9"_s, u"192.168.1.4"_s}},
         names + u"\n\tExternal IP: 203.0.113.7\nInternal IP: 192.168.1.9\nInternal IP: 192.168.1.4"_s},
        {"names are no format", {{}, true, u"%@ %1"_s, u"50% <b>off</b>"_s, u"h%@"_s},
         u"Current User: %@ %1\nComputer Name: 50% <b>off</b>\nLocal Host: h%@\n\n\tExternal IP: N/A"_s},
        {"the addresses are left out while it is off",
         {u"Sat 19 Dec"_s, false, u"anna"_s, {}, {}, u"203.0.113.7"_s, {u"192.168.1.4"_s}}, u"Sat 19 Dec\n"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tip.text(untranslated), c.want);
    }
}

TEST(NetworkToolTip, UsesTheStringsTablesTexts)
{
    const NetworkToolTip tip{{}, true, u"anna"_s, u"box"_s, u"box"_s, {}, {u"10.0.0.2"_s}};
    const auto table = [](const QString& key, const QString& fallback) {
        // Handing back the key itself makes the names block differ from its fallback, while the
        // address lines keep theirs.
        return key.startsWith(u"\n\tCurrent User"_s) ? key : fallback;
    };
    EXPECT_EQ(tip.text(table), u"\n\tCurrent User: anna \n\n\tComputer Name: box \n\tLocal Host: box \n"
                               u"\n\tExternal IP: N/A\nInternal IP: 10.0.0.2"_s);
}

TEST(NetworkToolTip, HasADateLineUnlessTheBarShowsTheDate)
{
    // The date line is left out only when ShowDate is set without AnalogIcon.
    const struct {
        int flags;
        bool want;
    } cases[] = {
        {MenuBarFlags::ShowTime | MenuBarFlags::ShowDate, false},
        {MenuBarFlags::ShowDate, false},
        {MenuBarFlags::ShowTime, true},
        {MenuBarFlags::ShowTime | MenuBarFlags::ShowDate | MenuBarFlags::AnalogIcon, true},
        {0, true}, // nothing asked for: the analog icon
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(NetworkToolTip::showsDate(c.flags), c.want);
    }
}

TEST(NetworkToolTip, IsRebuiltAtSecondsSixToNineOfEachQuarter)
{
    QList<int> seconds;
    // The rule repeats every 15 seconds: 21 % 15 is 6 and 54 % 15 is 9.
    for (int second = 0; second < 60; ++second)
        if (NetworkToolTip::refreshesAt(second))
            seconds << second;
    EXPECT_EQ(seconds, (QList<int>{6, 7, 8, 9, 21, 22, 23, 24, 36, 37, 38, 39, 51, 52, 53, 54}));
}

TEST(ExternalAddressRetry, AlternatesBetweenThePagesThenStops)
{
    using Page = ExternalAddressRetry::Page;
    QList<Page> pages;
    // Counts down to 0 inclusive; four expected pages mean three retries at the start, and 0 left
    // gives None.
    for (int left = ExternalAddressRetry::retriesAtStart; left >= 0; --left)
        pages << ExternalAddressRetry::pageAfterFailure(left);
    EXPECT_EQ(pages, (QList<Page>{Page::Fallback, Page::Primary, Page::Fallback, Page::None}));
}

} // namespace
