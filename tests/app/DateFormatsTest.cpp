// The date, time and location-time format pop-ups of the menu-bar
// preferences, their lists and the sheet for a format of the user's own.

#include "FirstRunSettings.h"
#include "PrefsHarness.h"
#include "prefs/DateFormatLists.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "CalendarSample.h"
#include "CustomDatePanel.h"
#include "kelPaths.h"

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using List = DateFormatLists::List;

namespace {

// Four texts that cannot be confused, so that a result tells which of the user's formats was put
// in. In order they are the long date, the short date, the time with seconds, and the short date
// with time.
const tovana::UserDateFormats userFormats{u"LONG %A"_s, u"SHORT %d"_s, u"TIME %S"_s, u"SHORT TIME %M"_s};

// Small lists in the order date, time, location time, each ending in its custom entry. "%@" marks
// the place of a user's format, and which format goes there depends on the list and the index: in
// the date list, 1 takes the long date, 2 the short date and 3 the short date with time. The plain
// entries between them show that other positions are left as they are.
DateFormatLists lists()
{
    return DateFormatLists({QStringList{u"%a"_s, u"<%@>"_s, u"%@"_s, u"%@"_s, u"-"_s, u"%Y"_s, u"Custom"_s},
                            QStringList{u"%H"_s, u"%@"_s, u"%@ %Z"_s, u"%M"_s, u"Custom"_s},
                            QStringList{u"%H"_s, u"%@"_s, u"%M"_s, u"-"_s, u"%S"_s, u"%a %H:%M %z"_s, u"Custom"_s}},
                           userFormats);
}

// Separates what an item shows from what it saves. Date entry 1 is "<%@>": it shows "<LONG %A>"
// but saves "LONG %A", without the text around the placeholder. The custom item saves the stored
// format or, with none stored, the default of its list.
TEST(DateFormatLists, EachItemStandsForItsFormat)
{
    const DateFormatLists formats = lists();
    const struct {
        const char* label;
        List list;
        int index;
        // The format already in the settings; the rows give one only where the custom item has to
        // hand it back.
        std::optional<QString> stored;
        QString shown;
        std::optional<QString> saved;
    } cases[] = {
        {"a plain date entry", List::Date, 0, std::nullopt, u"%a"_s, u"%a"_s},
        {"a template shows the long date in it", List::Date, 1, std::nullopt, u"<LONG %A>"_s, u"LONG %A"_s},
        {"the short date", List::Date, 2, std::nullopt, u"SHORT %d"_s, u"SHORT %d"_s},
        {"the short date and time", List::Date, 3, std::nullopt, u"SHORT TIME %M"_s, u"SHORT TIME %M"_s},
        {"a divider", List::Date, 4, std::nullopt, u"-"_s, u"-"_s},
        {"the custom date stands for the stored one", List::Date, 6, u"%j"_s, u"Custom"_s, u"%j"_s},
        {"the custom date without one: the default", List::Date, 6, std::nullopt, u"Custom"_s, u"%a %1d %b"_s},
        {"the time with seconds", List::Time, 1, std::nullopt, u"TIME %S"_s, u"TIME %S"_s},
        {"the short date and time in a template", List::Time, 2, std::nullopt, u"SHORT TIME %M %Z"_s,
         u"SHORT TIME %M"_s},
        {"no third time template", List::Time, 3, std::nullopt, u"%M"_s, u"%M"_s},
        {"the custom time without one: the default", List::Time, 4, std::nullopt, u"Custom"_s, u"%H:%M %Z"_s},
        {"location times have no templates", List::LocationTime, 1, std::nullopt, u"%@"_s, u"%@"_s},
        {"the location time's entry 2, exactly", List::LocationTime, 2, std::nullopt, u"%M"_s, u"%M"_s},
        {"the custom location time without one: the default", List::LocationTime, 6, std::nullopt, u"Custom"_s,
         u"%a %H:%M %z"_s},
        {"no selection stands for entry 0", List::Date, -1, std::nullopt, QString(), u"%a"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(formats.itemFormat(c.list, c.index), c.shown);
        // Index -1, a pop-up without a selection, shows nothing but still yields the format of
        // entry 0, so a save has something to write.
        EXPECT_EQ(formats.formatFor(c.list, c.index, c.stored), c.saved);
    }
}

// The way back, from a stored format to the item to select. The match is made against the entries
// as listed: "LONG %A" came from "<%@>", equals no entry and so selects the custom item, 6. With
// nothing stored, date and time select their custom item, but the location time selects item 5.
TEST(DateFormatLists, AStoredFormatSelectsItsItemOrTheCustomOne)
{
    const DateFormatLists formats = lists();
    const struct {
        const char* label;
        List list;
        std::optional<QString> stored;
        int selected;
    } cases[] = {
        {"a date of the list", List::Date, u"%Y"_s, 5},
        {"a system format saved from a template is not in the list", List::Date, u"LONG %A"_s, 6},
        {"no date stored", List::Date, std::nullopt, 6},
        {"no time stored", List::Time, std::nullopt, 4},
        {"a location time of the list", List::LocationTime, u"%S"_s, 4},
        {"no location time stored: item 5", List::LocationTime, std::nullopt, 5},
        // Loaded as entry 5 it would be replaced by that entry at the next save.
        {"a custom location time is the custom item", List::LocationTime, u"%H.%M"_s, 6},
        {"the custom entry's own title", List::Date, u"Custom"_s, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(formats.selectionFor(c.list, c.stored), c.selected);
        // Loading and saving again must give back the same format: "%H.%M" selects item 6, and
        // item 6 with that stored format yields "%H.%M". Rows without a stored format are left
        // out, as saving them yields a default instead.
        if (c.stored) {
            EXPECT_EQ(formats.formatFor(c.list, c.selected, c.stored), *c.stored);
        }
    }
}

// With the time list absent, that list answers with no format and the selection -1, even for a
// format that is passed in as stored. The other lists keep working, so a caller has to ask
// complete() to learn that something is missing.
TEST(DateFormatLists, AMissingListStandsForNothing)
{
    const DateFormatLists formats({QStringList{u"%a"_s, u"Custom"_s}, std::nullopt, QStringList{u"%H"_s, u"Custom"_s}},
                                  userFormats);
    EXPECT_FALSE(formats.complete());
    EXPECT_EQ(formats.formatFor(List::Time, 0, u"%H"_s), std::nullopt);
    EXPECT_EQ(formats.selectionFor(List::Time, u"%H"_s), -1);
    EXPECT_EQ(formats.formatFor(List::Date, 0, std::nullopt), u"%a"_s);
}

// The window over the application's own lists, in UTC at a fixed moment.
class DateFormatsWindow : public PrefsHarness {
public:
    // The first-run values are synchronised here, before a test first calls window(). A test that
    // wants other stored formats or list files has to put them in place before that call as well.
    DateFormatsWindow()
    {
        clock.setNow(utc(2024, 3, 5, 14, 7, 9));
        clock.setSystemTimeZone(QTimeZone::utc());
        FirstRunSettings::writeMyDefaults(suite());
        suite().synchronise();
    }

    // Closes the window and opens a new one, as the next start would.
    void restart()
    {
        // The order counts: close, allow time for the save to reach the file, drop the old
        // preferences, then read the settings afresh. Widget pointers taken before this call
        // belong to the old window and must be fetched again through window().
        window().close();
        settle([] { return false; }, 300ms);
        forgetPrefs();
        suite().refresh();
    }
    // The condition never holds, so this waits the full 300 ms, giving a delayed save or
    // notification time to happen. Without it a check of the file could come too early.
    void quiet() { settle([] { return false; }, 300ms); }
    CustomDatePanel& sheet() { return prefs().customDatePanel(); }
};

TEST(DateFormats, ATemplateShowsAndStoresTheUsersOwnDateFormat)
{
    // Taken from the locale of the machine the test runs on, so that the expected values hold
    // under any regional setting.
    const tovana::UserDateFormats own = tovana::UserDateFormats::fromLocale(QLocale());
    DateFormatsWindow w;
    QComboBox* date = w.window().dateFormat;
    // The pop-up lists samples, not format strings: the text is the format applied to the fixed
    // clock.
    EXPECT_EQ(date->itemText(1), calendarSample(w.clock, own.dateFormat));

    w.choose(date, 1);
    w.quiet();
    EXPECT_EQ(w.suiteFileOnDisk().value(u"CustomDate"_s), QVariant(own.dateFormat));

    // Not in the list: after a restart it is the custom item, whose sheet
    // starts from it.
    w.restart();
    // Fetched again, because the restart replaced the window this pointer led to.
    date = w.window().dateFormat;
    EXPECT_EQ(date->currentIndex(), date->count() - 1);
    w.prefs().showPanel();
    w.choose(date, date->count() - 1);
    EXPECT_TRUE(w.sheet().window()->isVisible());
    EXPECT_EQ(w.sheet().getSetting(), own.dateFormat);
}

TEST(DateFormats, DividersCannotBeChosen)
{
    DateFormatsWindow w;
    for (QComboBox* popUp : {w.window().dateFormat, w.window().timeFormat, w.window().timeLocFormat}) {
        SCOPED_TRACE(popUp->objectName().toStdString());
        // The model is needed because the combo box itself does not tell whether a single row is
        // enabled. Qt marks a separator row by the accessible description "separator", which is
        // what the loop looks for.
        auto* items = qobject_cast<QStandardItemModel*>(popUp->model());
        ASSERT_NE(items, nullptr);
        int dividers = 0;
        for (int row = 0; row < popUp->count(); ++row) {
            if (popUp->itemData(row, Qt::AccessibleDescriptionRole).toString() == u"separator"_s) {
                ++dividers;
                EXPECT_FALSE(items->item(row)->isEnabled());
            }
        }
        // Without this the test would pass on a list that has no dividers at all.
        EXPECT_GT(dividers, 0);
    }
}

// Entry 2 would be a template in the date and time lists. For the location time it is an ordinary
// entry, so its own text has to arrive in the file unchanged.
TEST(DateFormats, ALocationTimeOfTheListIsStoredExactly)
{
    DateFormatsWindow w;
    w.choose(w.window().timeLocFormat, 2);
    w.quiet();
    EXPECT_EQ(w.suiteFileOnDisk().value(u"CustomLocTime"_s), QVariant(u"%a %H:%M"_s));
}

TEST(DateFormats, AMachineWideListReplacesTheBundlesUnlessItIsAFolder)
{
    DateFormatsWindow w;
    const QString folder = kelPaths::machineListFolder();
    // Creates a folder under the name of the list file. It exists but cannot be read as a list, so
    // the time formats must still come from the bundle, while the real file written next replaces
    // the date formats.
    ASSERT_TRUE(QDir().mkpath(folder + u"TimeFormats.plist"_s));
    ASSERT_TRUE(tovana::PropertyList::writeFile(folder + u"DateFormats.plist"_s,
                                                QVariantList{u"%Y"_s, u"-"_s, u"Mine…"_s}));
    // The expected number is taken from the bundle's list itself, so the test does not break when
    // an entry is added there.
    const QStringList bundleTimes = DateFormatLists::read(w.appBundle.bundle(), userFormats, {}).entries(List::Time);
    EXPECT_EQ(w.window().timeFormat->count(), bundleTimes.size());
    EXPECT_EQ(w.window().dateFormat->count(), 3);
    // The first machine-wide entry, "%Y", shown for the fixed moment in March 2024.
    EXPECT_EQ(w.window().dateFormat->itemText(0), u"2024"_s);
}

// Goes through the sheet three times on one window: cancelled, confirmed with a format outside the
// list, and confirmed with one from the list. Each round starts from what the round before has
// stored.
TEST(DateFormats, TheSheetStoresOnOkAndNothingOnCancel)
{
    DateFormatsWindow w;
    w.prefs().showPanel();
    QComboBox* time = w.window().timeFormat;
    const int custom = time->count() - 1;

    w.choose(time, custom);
    ASSERT_TRUE(w.sheet().window()->isVisible());
    EXPECT_EQ(w.sheet().getSetting(), u"%H:%M %Z"_s);
    w.quiet();
    // Cleared only after the wait, so that a notification caused by choosing the item is not
    // counted against the sheet.
    w.posted.clear();
    w.sheet().textField()->setText(u"%H.%M"_s);
    w.sheet().cancel();
    w.quiet();
    EXPECT_FALSE(w.sheet().window()->isVisible());
    // The text typed before the cancel is dropped: the file keeps the earlier format, nobody is
    // notified and the custom item stays selected.
    EXPECT_EQ(w.suiteFileOnDisk().value(u"CustomTime"_s), QVariant(u"%H:%M %Z"_s));
    EXPECT_EQ(w.posted.count(), 0);
    EXPECT_EQ(time->currentIndex(), custom);

    w.choose(time, custom);
    w.quiet();
    w.posted.clear();
    w.sheet().setSetting(u"%H.%M"_s);
    w.sheet().ok();
    w.quiet();
    EXPECT_EQ(w.suiteFileOnDisk().value(u"CustomTime"_s), QVariant(u"%H.%M"_s));
    // The names are compared as a whole list, so a second notification for the same confirmation
    // would fail here.
    EXPECT_EQ(w.posted.names(), QStringList{u"TovanaMenuBarPrefsChangeNotification"_s});
    EXPECT_EQ(time->currentIndex(), custom);

    // A format of the list selects its item.
    w.choose(time, custom);
    w.sheet().setSetting(u"%H:%M"_s);
    w.sheet().ok();
    w.quiet();
    // "%H:%M" is an entry of the time list, so confirming it moves the selection from the custom
    // item to that entry.
    EXPECT_EQ(time->currentIndex(), 4);
}

TEST(DateFormats, TheCustomLocationTimeStartsFromItsDefault)
{
    DateFormatsWindow w;
    // The first-run settings may hold a location time; it is removed before the window opens, so
    // that the sheet has only the default to start from.
    w.suite().remove(u"CustomLocTime"_s);
    w.suite().synchronise();
    w.window().theTabs->setCurrentIndex(1);
    QComboBox* locationTime = w.window().timeLocFormat;
    w.choose(locationTime, locationTime->count() - 1);
    EXPECT_EQ(w.sheet().getSetting(), u"%a %H:%M %z"_s);
}

TEST(DateFormats, ACustomLocationTimeSurvivesTheNextSave)
{
    DateFormatsWindow w;
    w.suite().setValue(u"CustomLocTime"_s, u"%H.%M (%Z)"_s);
    w.suite().synchronise();
    QComboBox* locationTime = w.window().timeLocFormat;
    EXPECT_EQ(locationTime->currentIndex(), locationTime->count() - 1);
    // Any change in the window will do here: it makes the window save, and that save must not
    // replace the custom format by an entry of the list.
    w.window().bShowLocation->click();
    w.restart();
    EXPECT_EQ(w.suiteFileOnDisk().value(u"CustomLocTime"_s), QVariant(u"%H.%M (%Z)"_s));
}

// One missing file is enough to empty all three pop-ups, although the other lists are still there.
// An empty pop-up has no selection, and a save in that state must not overwrite the user's formats
// with nothing or with a default.
TEST(DateFormats, AMissingListLeavesEveryPopUpEmptyAndTheStoredFormatsAlone)
{
    DateFormatsWindow w;
    const QString missing = w.appBundle.path() + u"/Contents/Resources/TimeFormats.plist"_s;
    ASSERT_TRUE(QFile::remove(missing));
    // Formats the test can recognise, stored before the window is opened, so that any overwriting
    // shows in the file later.
    w.suite().setValue(u"CustomDate"_s, u"%d.%m."_s);
    w.suite().setValue(u"CustomTime"_s, u"%H.%M"_s);
    w.suite().setValue(u"CustomLocTime"_s, u"%H.%M"_s);
    w.suite().synchronise();
    tovana::test::LogCapture log;
    w.prefs().showPanel();
    EXPECT_TRUE(log.containsPart(u"Bad TimeFormatStr.plist file, "_s)) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(w.sound.beeps().size(), 1);
    EXPECT_EQ(w.window().dateFormat->count(), 0);
    EXPECT_EQ(w.window().timeFormat->count(), 0);
    EXPECT_EQ(w.window().timeLocFormat->count(), 0);

    // Two changes that make the window save while its pop-ups are empty; the restart then gives
    // the save time to reach the file.
    w.window().bShowDate->click();
    w.window().bShowLocation->click();
    w.restart();
    const QVariantMap file = w.suiteFileOnDisk();
    EXPECT_EQ(file.value(u"CustomDate"_s), QVariant(u"%d.%m."_s));
    EXPECT_EQ(file.value(u"CustomTime"_s), QVariant(u"%H.%M"_s));
    EXPECT_EQ(file.value(u"CustomLocTime"_s), QVariant(u"%H.%M"_s));
    EXPECT_EQ(file.value(u"MenuBarOptBits"_s), QVariant(qint64(1)));
}

} // namespace
