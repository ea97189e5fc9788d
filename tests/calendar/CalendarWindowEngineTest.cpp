// The calendar window's decisions without a window: the date steps, the
// layout table, the switches, the keys, the settings with their fallbacks,
// the birthday list and the double-click actions.

#include "BirthdaySearch.h"
#include "CalendarDoubleClick.h"
#include "CalendarNavigation.h"
#include "CalendarWindowOptions.h"
#include "MadeUpPeople.h"

#include "Environment.h"
#include "FakePrograms.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "bundle/Bundle.h"
#include "desktop/RecordingDesktopServices.h"
#include "settings/SettingsDomain.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace CalendarNavigation;

// GoogleTest looks for PrintTo in the namespace of the printed type. QDate is a global class, so
// this function stands outside the anonymous namespace below. A failed comparison then reads
// 2024-02-29 instead of raw bytes.
static void PrintTo(const QDate& date, std::ostream* os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}

namespace {

// Gives each start date and one key to dateAfter() and compares the whole date, so a step that
// lets surplus days run into the following month fails. A day that the new month lacks becomes
// that month's last day.
TEST(CalendarNavigation, MonthAndYearStepsKeepTheDayInsideTheNewMonth)
{
    // 2024 is the leap year here: 31 January plus a month is 29 February 2024, while 29 February
    // plus a year is 28 February 2025. A day once cut is not restored: from 29 February, January
    // is reached on the 29th and not on the 31st.
    const struct {
        const char* name;
        QDate from;
        KeyCommand key;
        QDate want;
    } cases[] = {
        {"31 January, a month on: 29 February, not 2 March", {2024, 1, 31}, KeyCommand::MonthOn, {2024, 2, 29}},
        {"31 January, a month back: 31 December", {2024, 1, 31}, KeyCommand::MonthBack, {2023, 12, 31}},
        {"31 January, a year on", {2024, 1, 31}, KeyCommand::YearOn, {2025, 1, 31}},
        {"31 January, December of its year", {2024, 1, 31}, KeyCommand::December, {2024, 12, 31}},
        {"29 February, a year on: February 2025", {2024, 2, 29}, KeyCommand::YearOn, {2025, 2, 28}},
        {"29 February, a year back: February 2023", {2024, 2, 29}, KeyCommand::YearBack, {2023, 2, 28}},
        {"29 February, a month on", {2024, 2, 29}, KeyCommand::MonthOn, {2024, 3, 29}},
        {"29 February, January of its year", {2024, 2, 29}, KeyCommand::January, {2024, 1, 29}},
        {"31 March, a month back: 29 February", {2024, 3, 31}, KeyCommand::MonthBack, {2024, 2, 29}},
        {"31 May, a month on: 30 June", {2024, 5, 31}, KeyCommand::MonthOn, {2024, 6, 30}},
        {"December, a month on: next January", {2024, 12, 15}, KeyCommand::MonthOn, {2025, 1, 15}},
        {"today", {2024, 2, 29}, KeyCommand::Today, {2025, 6, 15}},
        {"the level key leaves the date", {2024, 2, 29}, KeyCommand::Level, {2024, 2, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the day taken as today. It is fixed at 15 June 2025, so the row
        // for KeyCommand::Today does not depend on when the test runs.
        EXPECT_EQ(dateAfter(c.key, c.from, QDate(2025, 6, 15)), c.want);
    }
    // Six months at once from the end of August: February's last day.
    EXPECT_EQ(monthsOn(QDate(2023, 8, 31), 6), QDate(2024, 2, 29));
    // The same start gives the 28th here, because February 2023 has no leap day, while six months
    // forwards lands in February 2024, which has one.
    EXPECT_EQ(monthsOn(QDate(2023, 8, 31), -6), QDate(2023, 2, 28));
}

TEST(CalendarNavigation, TheMonthPopupPicksAMonthOfTheShownYear)
{
    // The year stays even where another January is nearer: 15 November 2024 with month 1 gives 15
    // January 2024, ten months back. Months count from 1, and 13 returns the start date unchanged
    // instead of running on into January 2025.
    const struct {
        const char* name;
        QDate from;
        int month;
        QDate want;
    } cases[] = {
        {"from November to January: the same year", {2024, 11, 15}, 1, {2024, 1, 15}},
        {"from 31 March to February: its last day", {2024, 3, 31}, 2, {2024, 2, 29}},
        {"from 31 March to April", {2023, 3, 31}, 4, {2023, 4, 30}},
        {"no thirteenth month", {2024, 3, 31}, 13, {2024, 3, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(monthOfYear(c.from, c.month), c.want);
    }
}

TEST(CalendarNavigation, KeysAreTheCalendarsOwnOrPassOn)
{
    // F8 is the key whose meaning depends on the modifiers: alone it is the level, with Shift the
    // birthdays, with Alt the day position, and Alt wins when both are held. Function keys without
    // a use give Unsupported and not PassOn, which lets the window beep for F5 but stay quiet for
    // A.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyCommand want;
    } cases[] = {
        {Qt::Key_Up, {}, KeyCommand::YearOn},
        {Qt::Key_PageUp, {}, KeyCommand::YearOn},
        {Qt::Key_Down, {}, KeyCommand::YearBack},
        {Qt::Key_PageDown, {}, KeyCommand::YearBack},
        {Qt::Key_Left, {}, KeyCommand::MonthBack},
        {Qt::Key_Right, {}, KeyCommand::MonthOn},
        {Qt::Key_F1, {}, KeyCommand::January},
        {Qt::Key_Clear, {}, KeyCommand::January},
        {Qt::Key_End, {}, KeyCommand::December},
        {Qt::Key_Home, {}, KeyCommand::Today},
        {Qt::Key_F8, {}, KeyCommand::Level},
        {Qt::Key_F8, Qt::ShiftModifier, KeyCommand::Birthdays},
        {Qt::Key_F8, Qt::AltModifier, KeyCommand::DayPosition},
        {Qt::Key_F8, Qt::AltModifier | Qt::ShiftModifier, KeyCommand::DayPosition},
        {Qt::Key_F10, {}, KeyCommand::Miniaturise},
        {Qt::Key_F11, {}, KeyCommand::Hide},
        {Qt::Key_F5, {}, KeyCommand::Unsupported},
        {Qt::Key_F20, {}, KeyCommand::Unsupported},
        {Qt::Key_A, {}, KeyCommand::PassOn},
        {Qt::Key_Escape, {}, KeyCommand::PassOn},
    };
    for (const auto& c : cases) {
        // The trace carries the key's name only; the modifiers are not part of it.
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        EXPECT_EQ(keyCommand(c.key, c.modifiers), c.want);
    }
}

TEST(CalendarNavigation, LayoutTagsBecomeMonthsAcrossAndDown)
{
    // Each pair is the months across, then the months down, and the vertical flag swaps the two:
    // tag 6 is 4 by 3, or 3 by 4 when vertical, twelve months either way. The tags 0 and 13 stand
    // just outside the range and give a single month, so a bad tag never yields an empty grid.
    const struct {
        int tag;
        MonthCounts horizontal;
        MonthCounts vertical;
    } cases[] = {
        {1, {1, 1}, {1, 1}}, {2, {2, 1}, {1, 2}}, {3, {3, 1}, {1, 3}},  {4, {2, 2}, {2, 2}},
        {5, {3, 2}, {2, 3}}, {6, {4, 3}, {3, 4}}, {8, {8, 1}, {1, 8}},  {12, {12, 1}, {1, 12}},
        {0, {1, 1}, {1, 1}}, {13, {1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(monthCounts(c.tag, false), c.horizontal);
        EXPECT_EQ(monthCounts(c.tag, true), c.vertical);
    }
}

// Each function gets the current value and returns the next one, so the ends of a range and stray
// values can be tested by passing them in, without any settings.
TEST(CalendarNavigation, SwitchesStepRound)
{
    // The level key three times from floating: normal, desktop, floating.
    EXPECT_EQ(rotatedLevel(Floating), Normal);
    EXPECT_EQ(rotatedLevel(Normal), Desktop);
    EXPECT_EQ(rotatedLevel(Desktop), Floating);
    // The day position counts down, 2, 1, 0, and then starts at 2 again. As 2 is also the value
    // used when nothing is stored, the first press leads to 1.
    EXPECT_EQ(nextDayPosition(2), 1);
    EXPECT_EQ(nextDayPosition(1), 0);
    EXPECT_EQ(nextDayPosition(0), 2);
    EXPECT_EQ(nextImageScale(4), 0); // a stored 4 reaches the grid, the switch starts again
    EXPECT_EQ(nextImageScale(0), 1);
    // The picture style goes round from 6 to 1, not to 0; 1 is also what a stored style outside
    // the range is read as.
    EXPECT_EQ(nextImageStyle(6), 1);
    EXPECT_EQ(nextDropShadow(1), 0);
    // A stray value such as 5 goes to 1, so one press brings the switch back into its range.
    EXPECT_EQ(nextDropShadow(5), 1);
    // The offset alternates between 0 and -1. The second argument describes the months shown; with
    // 1 there the offset stays at 0.
    EXPECT_EQ(nextOffsetMonth(0, 4), -1);
    EXPECT_EQ(nextOffsetMonth(-1, 4), 0);
    EXPECT_EQ(nextOffsetMonth(0, 1), 0) << "one month shown has no offset";
}

class CalendarWindowOptionsTest : public ::testing::Test {
protected:
    // Declared before the domain, because members are initialised in this order and the domain
    // should be asked for when the private home is already in place.
    tovana::test::ScopedXdgHome home;
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(u"com.norvane.Tovana2"_s);
};

TEST_F(CalendarWindowOptionsTest, APartialOrDamagedTextKeepsTheFallbacksItDoesNotReach)
{
    // Every row lists the values expected after reading, and the first row shows the plain
    // fallbacks: 0, 1, 1, 0, 0.95, 1, 1. The letters W and T each occur twice in the text, so a
    // field is known by its place and not by its letter. In the second row S[1] and W[2] are taken
    // and the unfinished D[ ends the reading. In the third, level 3 and layout 0 are out of range
    // and become 1 and 1, while the type 2 after them is still read.
    const struct {
        const char* name;
        std::optional<QString> text;
        int firstWeekday, level, layoutTag, windowType;
        float opacity;
        int hGrid, vGrid;
    } cases[] = {
        {"nothing stored", std::nullopt, 0, 1, 1, 0, 0.95f, 1, 1},
        {"stops after the second field", u"Calendar: S[1] W[2] D["_s, 1, 2, 1, 0, 0.95f, 1, 1},
        {"layout 0 and level 3", u"Calendar: S[0] W[3] D[0] M[0] W[0] T[2]"_s, 0, 1, 1, 2, 0.95f, 1, 1},
        {"layout 13", u"Calendar: S[0] W[0] D[0] M[13] W[0] T[3] V[0] T[0.500] G[0 0] 1 K[1]"_s, 0, 0, 1, 3, 0.5f, 0, 0},
        {"not ours at all", u"Kalender"_s, 0, 1, 1, 0, 0.95f, 1, 1},
        {"the first run's", CalendarSettings::firstRunValue, 0, 1, 2, 0, 0.95f, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text)
            suite.setValue(CalendarSettings::key, *c.text);
        else
            suite.remove(CalendarSettings::key);
        // By now the key holds this row's text or has been removed, so nothing of the previous row
        // is left to be read.
        const CalendarWindowOptions options = CalendarWindowOptions::read(suite);
        EXPECT_EQ(options.packed.firstWeekday, c.firstWeekday);
        EXPECT_EQ(options.packed.windowLevel, c.level);
        EXPECT_EQ(options.packed.layoutTag, c.layoutTag);
        EXPECT_EQ(options.packed.windowType, c.windowType);
        // Compared as floats, since 0.95 and 0.5 go through decimal text and need not match to the
        // last bit.
        EXPECT_FLOAT_EQ(options.packed.opacity, c.opacity);
        EXPECT_EQ(options.packed.horizontalGrid, c.hGrid);
        EXPECT_EQ(options.packed.verticalGrid, c.vGrid);
    }
}

// read() takes a second argument with the values to start from. Fields that the stored text
// reaches replace them, the others keep what the caller carried in.
TEST_F(CalendarWindowOptionsTest, TheWindowsOwnFieldsAreCarriedWhereTheTextDoesNotReach)
{
    CalendarSettings carried;
    carried.vertical = 1;
    carried.openAtLaunch = 1;
    carried.hotKey = 1;
    // The text ends after the layout, so the 5 comes from the text, while the three ones below can
    // only come from carried.
    suite.setValue(CalendarSettings::key, u"Calendar: S[0] W[1] D[0] M[5]"_s);
    const CalendarWindowOptions options = CalendarWindowOptions::read(suite, carried);
    EXPECT_EQ(options.packed.vertical, 1);
    EXPECT_EQ(options.packed.openAtLaunch, 1);
    EXPECT_EQ(options.packed.hotKey, 1);
    EXPECT_EQ(options.packed.layoutTag, 5);
}

// Stores values beyond the ends of their ranges next to unusual but valid ones, and checks that
// each key is judged by itself: one bad value does not spoil the others.
TEST_F(CalendarWindowOptionsTest, OptionKeysFallBackOutsideTheirRanges)
{
    suite.setValue(u"showAddressBDays"_s, 2);
    suite.setValue(u"ImageScaleType"_s, 4);
    // Stored as text on purpose: it is past the last style, 6, and is read as 1.
    suite.setValue(u"CalPictureStyle"_s, u"7"_s);
    suite.setValue(u"CalDropShadow"_s, -1);
    // A number stored with a fraction part still counts: 1.0 is read as position 1, which differs
    // from the fallback 2 and so shows that it was really read.
    suite.setValue(u"CalDayPosH"_s, 1.0);
    // Negative but valid, as the offset is either 0 or -1; compare the margin of -4 below, which
    // is rejected and becomes 1.
    suite.setValue(u"CalSetOffsetMonth"_s, -1);
    suite.setValue(u"CalMarginImage"_s, -4);
    suite.setValue(u"CalSpecialDay"_s, u"YES"_s);
    const CalendarWindowOptions options = CalendarWindowOptions::read(suite);
    EXPECT_EQ(options.showAddressBDays, 0);
    // One stored key fills two fields with different ranges. The grid's field accepts 4, while the
    // field behind the window's switch does not and becomes 0.
    EXPECT_EQ(options.viewImageScaleType, 4) << "the grid draws a stored 4";
    EXPECT_EQ(options.imageScaleType, 0) << "the window's switch starts again from 0";
    EXPECT_EQ(options.pictureStyle, 1);
    EXPECT_EQ(options.dropShadow, 1);
    EXPECT_EQ(options.dayPosition, 1);
    EXPECT_EQ(options.offsetMonth, -1);
    EXPECT_EQ(options.marginImage, 1);
    // Nothing was stored for this margin, so this is the plain fallback, next to the rejected -4
    // that ends at the same value.
    EXPECT_EQ(options.marginCalendar, 1);
    EXPECT_TRUE(options.specialDays);

    // Empties the domain so that the second reading shows the fallbacks alone, free of the values
    // above.
    suite.reset();
    const CalendarWindowOptions fallbacks = CalendarWindowOptions::read(suite);
    EXPECT_EQ(fallbacks.dayPosition, 2);
    EXPECT_EQ(fallbacks.dropShadow, 1);
    EXPECT_FALSE(fallbacks.specialDays);
}

TEST_F(CalendarWindowOptionsTest, WritingStoresTheTextAndTheSwitchesInTheCLocale)
{
    // German writes a decimal comma. Under this locale a number formatted with the user's settings
    // would come out as 0,800, and the stored text would no longer be in the form that read()
    // expects.
    tovana::test::ScopedLocale comma("de_DE.UTF-8");
    CalendarWindowOptions options = CalendarWindowOptions::read(suite);
    options.packed.layoutTag = 5;
    options.packed.opacity = 0.8f;
    options.dayPosition = 0;
    options.showAddressBDays = 1;
    options.write(suite);
    // Layout 5 and opacity 0.800 are the changed fields; the rest are the fallbacks, such as level
    // 1 and the grid 1 1. The opacity is written with three decimals.
    EXPECT_EQ(suite.string(CalendarSettings::key),
              u"Calendar: S[0] W[1] D[0] M[5] W[0] T[0] V[0] T[0.800] G[1 1] 0 K[0]"_s);
    EXPECT_EQ(suite.integer(u"CalDayPosH"_s), 0);
    EXPECT_EQ(suite.integer(u"showAddressBDays"_s), 1);
    EXPECT_EQ(suite.boolean(u"CalSpecialDay"_s), false);
    // Keys whose values were not changed are written too, so after one write() none of them
    // depends on a fallback any more.
    for (const QString& key : CalendarWindowOptions::windowOptionKeys())
        EXPECT_TRUE(suite.contains(key)) << key.toStdString();
    // Reads the text back under the same comma locale, so parsing has to ignore the locale just as
    // writing does.
    EXPECT_EQ(CalendarWindowOptions::read(suite).packed, options.packed);
}

// The year defaults to 1970 for people whose age does not matter to a test; std::nullopt makes a
// birthday without a known year.
tovana::Person person(const char* first, const char* last, int month, int day, std::optional<int> year = 1970)
{
    return madeUpPerson(first, last, month, day, year);
}

TEST(BirthdaySearch, ADayWithBirthdaysListsOnlyThatDay)
{
    // Ann and Bob share 4 July, Cy has another day of that month, and Di has the 4th of another
    // month, who must not turn up when only the day number matches.
    const QList<tovana::Person> people{person("Ann", "Lee", 7, 4, 1980), person("Bob", "", 7, 4, 1991),
                                       person("Cy", "Ray", 7, 20), person("Di", "Fox", 8, 4)};
    // The weekday is that of the birth date itself, Friday for 4 July 1980 and Thursday for 4 July
    // 1991. Bob has no last name, and no spare space is left behind his first. Entries are joined
    // by a comma and a carriage return.
    EXPECT_EQ(birthdaySheet(people, 7, 4),
              (BirthdaySheet{u"Birthday for:"_s, u"Ann Lee Fri 04 Jul 1980,\rBob Thu 04 Jul 1991"_s}));
    // A day without birthdays in the same month lists the month.
    EXPECT_EQ(birthdaySheet(people, 7, 5),
              (BirthdaySheet{u"Birthday this month for:"_s,
                             u"Ann Lee Fri 04 Jul 1980,\rBob Thu 04 Jul 1991,\rCy Ray Mon 20 Jul 1970"_s}));
    // With nobody in the whole month there is no sheet at all, rather than one with an empty list;
    // the same holds for an empty address book.
    EXPECT_EQ(birthdaySheet(people, 9, 1), std::nullopt);
    EXPECT_EQ(birthdaySheet({}, 7, 4), std::nullopt);
}

TEST(BirthdaySearch, NamesAreShownAsTheyAreAndYearsMayBeUnknown)
{
    // A name with format codes stays as written; a birthday without a year
    // (29 February among them) shows without one.
    const QList<tovana::Person> people{person("%@ %d", "", 2, 29, std::nullopt), person("", "Solo", 2, 3)};
    // 1 February has no birthday, so the month is listed. The entries keep the order of the people
    // and are not sorted by day: the 29th stands before the 3rd. Without a year there is no
    // weekday either, since it could not be known.
    EXPECT_EQ(birthdaySheet(people, 2, 1),
              (BirthdaySheet{u"Birthday this month for:"_s, u"%@ %d 29 Feb,\rSolo Tue 03 Feb 1970"_s}));
}

class DoubleClickTest : public ::testing::Test {
protected:
    tovana::test::FakePrograms programs;
    tovana::RecordingDesktopServices desktop;
    tovana::test::LogCapture log;
    // Day, month, year and the month's name. The log line for action 5 puts them together as 4
    // July 2025.
    const CalendarDoubleClick::ClickedDay clicked{4, 7, 2025, u"July"_s};
};

// Runs each action number with its own recorder and an emptied log, then compares the requests and
// the log line. The calendar and mail programs are installed as fakes, and only the actions 0 and
// 1 start one.
TEST_F(DoubleClickTest, EachActionStartsItsProgramOrFailsSilently)
{
    using Request = tovana::RecordingDesktopServices::Request;
    using Kind = tovana::RecordingDesktopServices::Kind;
    // Installed before the table is built, because its rows hold the returned paths.
    const QString calendar = programs.install("gnome-calendar");
    const QString mail = programs.install("thunderbird");
    // A null line means that nothing may be logged at all. Number 10 lies past the last action and
    // is ignored silently, unlike 7, which does nothing but says so.
    const struct {
        int action;
        const char* line;
        QList<Request> started;
    } cases[] = {
        {0, "Opening iCal", {{Kind::StartProgram, calendar, {}}}},
        {1, "Opening Entourage", {{Kind::StartProgram, mail, {}}}},
        {2, "Opening CorporateTime", {}},
        {3, "Opening Now Up-to-Date", {}},
        {4, "Opening Meeting Maker Client", {}},
        {5, "Opening Palm Desktop", {}},
        {6, "Opening DayLite", {}},
        {7, "double clicked set to do nothing", {}},
        {8, "Opening Chronos' Organizer", {}},
        {9, "Opening DayChaser", {}},
        {10, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // A new recorder for each row, so that the requests compared are those of this action
        // alone and not a growing list.
        tovana::RecordingDesktopServices fresh;
        log.clear();
        // The bundle is an empty one without a strings table, so action 0 has no file to open and
        // goes straight to the program.
        CalendarDoubleClick::run(c.action, clicked, tovana::Bundle(), fresh);
        EXPECT_EQ(fresh.requests(), c.started);
        if (c.line)
            EXPECT_TRUE(log.containsPart(QString::fromUtf8(c.line))) << log.lines().join(u'\n').toStdString();
        else
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    }
}

// Both actions run on the same recorder, which must still be empty at the end: they explain
// themselves in the log and start nothing.
TEST_F(DoubleClickTest, PalmDesktopAndDayliteSayWhyTheyDoNotOpen)
{
    CalendarDoubleClick::run(5, clicked, tovana::Bundle(), desktop);
    EXPECT_TRUE(log.containsPart(u"show calendar day \"4 July 2025\""_s)) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.containsPart(u"palm script failed to compile"_s));
    CalendarDoubleClick::run(6, clicked, tovana::Bundle(), desktop);
    EXPECT_TRUE(log.containsPart(u"Error Opening DayLite"_s));
    EXPECT_TRUE(desktop.requests().isEmpty());
}

TEST_F(DoubleClickTest, ICalOpensTheTablesFileBeforeTheCalendarProgram)
{
    using Kind = tovana::RecordingDesktopServices::Kind;
    // Builds a small application bundle on disk: an Info.plist with an identifier and an English
    // strings table that names the calendar file.
    QTemporaryDir bundleFolder;
    const QString root = bundleFolder.path() + u"/Strings.app/Contents"_s;
    QDir().mkpath(root + u"/Resources/en.lproj"_s);
    {
        // The braces end the life of the QFile, which closes it and writes out its buffer before
        // the bundle is read below. The same goes for the strings table.
        QFile info(root + u"/Info.plist"_s);
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                   "<string>test.strings</string></dict></plist>");
    }
    {
        QFile table(root + u"/Resources/en.lproj/LocalizableCal.strings"_s);
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("\"PathiCal\" = \"/home/me/calendar.ics\";\n");
    }
    const tovana::Result<tovana::Bundle> strings = tovana::Bundle::atPath(bundleFolder.path() + u"/Strings.app"_s);
    ASSERT_TRUE(strings) << strings.error().toStdString();
    // A calendar program is available from the start, so the first run shows that the table's file
    // is preferred and not merely the only choice.
    programs.install("korganizer");

    CalendarDoubleClick::run(0, clicked, *strings, desktop);
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests().at(0).kind, Kind::Open);
    EXPECT_EQ(desktop.requests().at(0).path, u"/home/me/calendar.ics"_s);

    // From here on opening fails. The failed attempt is recorded as well, so the second run adds
    // two requests, Open and then StartProgram: 1 + 2 = 3, with the program at index 2.
    desktop.failWith(u"no such file"_s);
    CalendarDoubleClick::run(0, clicked, *strings, desktop);
    ASSERT_EQ(desktop.requests().size(), 3);
    EXPECT_EQ(desktop.requests().at(2).kind, Kind::StartProgram) << "the calendar program when the file does not open";
}

} // namespace
