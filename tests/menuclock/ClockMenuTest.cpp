/*
 * Drives the clock extra's main menu against fake and recording services and compares its items,
 * their tags and titles, and what choosing them asks of the desktop. A test stores its options
 * through load(), which writes the settings first and loads the extra last, with the clock at one
 * fixed evening and the zone at Tokyo. It then opens the menu by emitting aboutToShow and reads it
 * back as "tag title" lines, so one list comparison covers order, tags and text together. Options
 * changed after the load need LoadMenuBarOptions() and another opening before the lists are
 * compared.
 */
#include "ClockExtraFixture.h"

#include "TovanaNotifications.h"

#include "menubar/MenuItemTag.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::SettingsDomain;

namespace {

// The record is positional: the city is at index 1, the country at 3 and the zone name at 4.
// Moving a value changes what the extra reads, and nothing in the types would tell.
QVariantList location(const QString& city, const QString& country, const QString& zone)
{
    return {QString(), city, QString(), country, zone, 0.0, QString(), QString(), QString(), QString(), true, false};
}

// Evening in UTC is already the next morning in Tokyo, the system zone here.
const QDateTime evening = QDateTime(QDate(2026, 3, 8), QTime(20, 0), Qt::UTC);

// The clock extra in Tokyo with the menu options and locations of the test.
class ClockMenuTest : public ClockExtraFixture {
protected:
    // The order matters: everything the extra reads at start-up has to be stored, and the zone
    // set, before the base class loads it. Only then do the returned menu and its date match the
    // test's options.
    TovanaMenu& load(int barFlags, int itemFlags, const QVariantList& locations = {},
                     const QString& bundlePath = builtBundle())
    {
        writeLocations(locations);
        suite().setValue(u"MenuBarOptBits"_s, barFlags);
        suite().setValue(u"MenuItemOptBits"_s, itemFlags);
        // A numeric, year-first date format keeps the expected date line free of month names and
        // locale.
        suite().setValue(u"CustomDate"_s, u"%Y-%m-%d"_s);
        suite().setValue(u"CustomLocTime"_s, u"%H:%M"_s);
        suite().setValue(u"WelcomeDisplayed"_s, true);
        EXPECT_TRUE(suite().synchronise().ok());
        clock.setSystemTimeZone(QTimeZone("Asia/Tokyo"));
        return ClockExtraFixture::load(evening, bundlePath);
    }

    // Qt sends this signal just before a menu pops up, so emitting it runs the extra's opening
    // code without showing a window.
    void open() { emit extra->menu()->aboutToShow(); }

    // The main menu from the top, one "tag title" line per item.
    QStringList shown() const
    {
        QStringList lines;
        for (const QAction* item : extra->menu()->actions())
            lines << u"%1 %2"_s.arg(tovana::menuTag(item)).arg(item->text());
        return lines;
    }

    // Looks the item up by tag at each call, because a rebuild may have replaced an action that a
    // test kept from before.
    QAction* item(int tag) const { return tovana::itemWithTag(extra->menu(), tag); }

    tovana::test::LogCapture log;
};

// The leading number is the item's tag. 20:00 UTC on 8 March is 05:00 on 9 March in Tokyo, so the
// date line carries the 9th. Tags are not unique: Preferences and Help Menu share -80, so a lookup
// by tag cannot tell those two apart.
const QString date = u"-99 2026-03-09"_s;
const QString warnMeIn = u"-98 Warn me in"_s;
const QString preferences = u"-80 Preferences..."_s;
const QString showCalendar = u"-81 Show Calendar..."_s;
const QString stopWatch = u"-85 Show Stop Watch..."_s;
const QString showFloating = u"-87 Show Floating Clocks"_s;
const QString screenEffects = u"-82 Desktop Screen Effects"_s;
const QString calculator = u"-60 Show Calculator..."_s;
const QString help = u"-80 Help Menu..."_s;
const QString webInformation = u"-70 Web Information"_s;

// The rows show the bits at work. The date item is left out only when the date bit 0x2 is set and
// the analog bit 0x40 is not: 0x3 drops it, 0x43 keeps it. Among the item options 0x800 brings the
// calendar, 0x400 the screen effects, 0x4000 the floating clocks and 0x1000 the stopwatch, so
// 0x5000 gives the last two.
TEST_F(ClockMenuTest, BuildsItsItemsInOrderForEachSetOfOptions)
{
    // Paris is still on winter time on 8 March, one hour ahead of UTC, hence 21:00 in the expected
    // line.
    const QVariantList paris{QVariant(location(u"Paris"_s, u"France"_s, u"Europe/Paris"_s))};
    const struct {
        const char* name;
        int barFlags;
        int itemFlags;
        QVariantList locations;
        QStringList wanted;
    } rows[] = {
        {"every option that exists, the analog icon beside the date", 0x43, 0x5DD9, paris,
         {date, warnMeIn, u"-96 21:00  Paris"_s, preferences, webInformation, showCalendar, screenEffects, showFloating,
          stopWatch, calculator, help}},
        {"the date in the bar", 0x2, 0x5DD9, paris,
         {warnMeIn, u"-96 21:00  Paris"_s, preferences, webInformation, showCalendar, screenEffects, showFloating,
          stopWatch, calculator, help}},
        {"no calendar item: the floating clocks follow Preferences", 0x3, 0x5000, {},
         {warnMeIn, preferences, showFloating, stopWatch, calculator, help}},
        {"the analog icon alone", 0x40, 0x1800, {},
         {date, warnMeIn, preferences, showCalendar, stopWatch, calculator, help}},
        {"neither time nor date, so the analog icon", 0x0, 0x0, {}, {date, warnMeIn, preferences, calculator, help}},
        {"the time alone", 0x1, 0x0, {}, {date, warnMeIn, preferences, calculator, help}},
        {"no calendar item: the stopwatch follows Preferences", 0x3, 0x1000, {},
         {warnMeIn, preferences, stopWatch, calculator, help}},
        {"no stopwatch", 0x3, 0x800, {}, {warnMeIn, preferences, showCalendar, calculator, help}},
        {"no calendar item: the screen effects follow Preferences", 0x3, 0x400, {},
         {warnMeIn, preferences, screenEffects, calculator, help}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row loads the extra anew in the same fixture. An empty location list is written
        // too, so Paris from an earlier row does not linger.
        load(row.barFlags, row.itemFlags, row.locations);
        open();
        EXPECT_EQ(shown(), row.wanted);
        open();
        EXPECT_EQ(shown(), row.wanted) << "a second opening replaces, never adds";
    }
}

// With 0x3 and 0x0 the menu has four items, which puts Preferences at index 1 and Help Menu at 3.
// Other options would shift these indexes. The empty titles are the separators, and they carry the
// tag -80 as well.
TEST_F(ClockMenuTest, TheSubmenusHoldTheFixedItemsEachTagged)
{
    load(0x3, 0x0);
    const struct {
        int index;
        QStringList wanted;
    } submenus[] = {
        {1,
         {u"Tovana Menu"_s, u"Alarms & Chimes"_s, u"Calendar..."_s, u"Floating Clocks"_s, u"Calculator..."_s,
          u"Edit Stock Portfolio..."_s}},
        {3,
         {u"Help..."_s, QString(), u"Set Time Zone..."_s, QString(), u"E-mail feedback..."_s,
          u"Check for Updates"_s, u"Go to Norvane WebSite"_s, QString(), u"Quit Tovana"_s}},
    };
    for (const auto& submenu : submenus) {
        SCOPED_TRACE(submenu.index);
        const QMenu* menu = extra->menu()->actions().at(submenu.index)->menu();
        ASSERT_NE(menu, nullptr);
        QStringList titles;
        for (const QAction* entry : menu->actions()) {
            titles << entry->text();
            EXPECT_EQ(tovana::menuTag(entry), -80) << entry->text().toStdString();
        }
        EXPECT_EQ(titles, submenu.wanted);
    }
}

TEST_F(ClockMenuTest, NewItemOptionsShowAtTheNextOpening)
{
    load(0x3, 0x0);
    open();
    EXPECT_EQ(shown(), (QStringList{warnMeIn, preferences, calculator, help}));
    SettingsDomain::named(appTovanaPrefs).setValue(u"MenuItemOptBits"_s, 0x1800);
    // Storing the value is not enough by itself: the extra first has to read its options again,
    // and the opening then shows them.
    extra->LoadMenuBarOptions();
    open();
    EXPECT_EQ(shown(), (QStringList{warnMeIn, preferences, showCalendar, stopWatch, calculator, help}));
}

TEST_F(ClockMenuTest, OptionAtOpeningLeavesTheFixedItemsAndTheStockMenuUntilAPlainOpening)
{
    // 0x1801 with a location gives the seven items of the 0x1800 row above and one more, so the
    // full menu is clearly longer than the five items expected with Option held.
    load(0x40, 0x1801, QVariantList{QVariant(location(u"Paris"_s, u"France"_s, u"Europe/Paris"_s))});
    open();
    const QStringList full = shown();
    ASSERT_EQ(full.size(), 8);

    // No portfolio is read before the start-up actions: no stocks yet.
    fakes.keyboard.set(Qt::AltModifier);
    open();
    EXPECT_EQ(shown(), (QStringList{warnMeIn, u"-70 Online Traders"_s, preferences, calculator, help}));

    // The key's state is read at each opening, so releasing it must bring back exactly the earlier
    // list.
    fakes.keyboard.set(Qt::NoModifier);
    open();
    EXPECT_EQ(shown(), full);
}

TEST_F(ClockMenuTest, TheCalendarItemFollowsTheCalendarWindow)
{
    load(0x3, 0x800);
    ASSERT_NE(item(-81), nullptr);
    EXPECT_EQ(extra->calendarState(), 0);

    // No opening comes between the choice and the check: the title has to change at once with the
    // state.
    item(-81)->trigger();
    EXPECT_EQ(extra->calendarState(), 1);
    EXPECT_EQ(shown(), (QStringList{warnMeIn, preferences, u"-81 Hide Calendar..."_s, calculator, help}));

    // The calendar window can also close by itself. Its notification must reset the state, or the
    // menu would go on offering to hide a calendar that is gone.
    post(TovanaCalCloseNotification);
    EXPECT_EQ(extra->calendarState(), 0);
    EXPECT_EQ(shown(), (QStringList{warnMeIn, preferences, showCalendar, calculator, help}));

    item(-81)->trigger();
    item(-81)->trigger();
    EXPECT_EQ(extra->calendarState(), 0) << "each choice flips the state";
    EXPECT_EQ(item(-81)->text(), u"Show Calendar...");
}

TEST_F(ClockMenuTest, HelpOpensTheMenuPageOfTheExtrasHelp)
{
    load(0x3, 0x0);
    extra->menuSelectedHelp();
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests().first().kind, tovana::RecordingDesktopServices::Kind::Open);
    // Only the end of the path is compared, since the bundle's own place depends on the build
    // folder.
    EXPECT_TRUE(desktop.requests().first().path.endsWith(u"/Resources/Tovana Help/TovanaMenu.html"))
        << desktop.requests().first().path.toStdString();
    EXPECT_EQ(fakes.sounds.beeps().size(), 0);
}

// A copy of the built bundle without its help folder.
QString bundleWithoutHelp(const QTemporaryDir& dir)
{
    const QDir source(QString::fromUtf8(TOVANA_MENU_BUNDLE));
    const QString target = dir.filePath(u"TovanaMenu.menu"_s);
    // Only files are visited, so each target folder is made when its first file needs it;
    // QFile::copy does not create folders.
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // Matching on the relative path keeps a build folder that happens to contain the same
        // words from excluding the whole bundle.
        const QString relative = source.relativeFilePath(file);
        if (relative.contains(u"Tovana Help"))
            continue;
        const QString copy = QDir(target).filePath(relative);
        QDir().mkpath(QFileInfo(copy).path());
        QFile::copy(file, copy);
    }
    return target;
}

TEST_F(ClockMenuTest, AMissingHelpFolderIsLoggedWithABeep)
{
    // The copied bundle lives inside this folder, which is deleted when the test body ends, so the
    // help has to be chosen before that.
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    load(0x3, 0x0, {}, bundleWithoutHelp(dir));
    extra->menuSelectedHelp();
    EXPECT_EQ(fakes.sounds.beeps().size(), 1);
    EXPECT_TRUE(desktop.requests().isEmpty());
    EXPECT_TRUE(log.contains(u"Help missing: TovanaMenu.html"_s)) << log.lines().join(u'\n').toStdString();
}

TEST_F(ClockMenuTest, TheWebSiteItemOpensItsAddress)
{
    SettingsDomain::named(appTovanaPrefs).setValue(u"MakerWebSite"_s, u"https://maker.example/tovana"_s);
    load(0x3, 0x0);
    // The help entries all share one tag, so the item is found by its title, inside the submenu at
    // index 3.
    const QList<QAction*> helpItems = extra->menu()->actions().at(3)->menu()->actions();
    const auto site = std::find_if(helpItems.begin(), helpItems.end(),
                                   [](const QAction* item) { return item->text() == u"Go to Norvane WebSite"_s; });
    ASSERT_NE(site, helpItems.end());
    (*site)->trigger();
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests().first().kind, tovana::RecordingDesktopServices::Kind::OpenAddress);
    EXPECT_EQ(desktop.requests().first().path, u"https://maker.example/tovana");
}

TEST_F(ClockMenuTest, FeedbackComposesAMailForTheProduct)
{
    load(0x3, 0x0);
    extra->SendFeedBackViaMail();
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_TRUE(desktop.requests().first().path.startsWith(u"mailto:")) << desktop.requests().first().path.toStdString();
    // A mailto address cannot hold a raw space, so the product name must arrive with its space
    // written as %20.
    EXPECT_TRUE(desktop.requests().first().path.contains(u"Tovana%202")) << desktop.requests().first().path.toStdString();
}

} // namespace
