// The add-location sheet over a folder of vCard files: the search, what the
// results show, the form a person fills, the countries and zones chosen,
// and the locations it adds to the pane.

#include "AppFixture.h"
#include "FirstRunSettings.h"
#include "MenuExtraDelegate.h"
#include "SuiteExtras.h"
#include "prefs/AddressLookup.h"
#include "prefs/LocationTableModel.h"
#include "prefs/MyAddressPanel.h"
#include "prefs/PrefsLocationsPane.h"
#include "prefs/PrefsMenuDelegate.h"
#include "prefs/PrefsMenuWindow.h"

#include "TestSupport.h"

#include "TovanaLocationTable.h"

#include "contacts/VCardFolderAddressBook.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Six people: Ada Lovelace (work address in London, work and home phones),
// John Smith (home in Chicago, "USA", a mobile and a home phone), Mary Jones
// (work in Boston, "US"), Jonas Weber (home in Berlin, only a mobile number),
// Chloé Tremblay (home in Toronto, "canada", no phone) and a hotel's front
// desk with neither name nor address.
const QString contacts = QStringLiteral(TOVANA_TEST_CONTACTS);

// Stands in for the pane's list. It starts with one location in Chicago, the city at index 1 of a
// record, which gives John Smith his bullet in the results.
class Locations final : public LocationListOwner {
public:
    const QList<QVariantList>& locations() const override { return rows; }
    void appendLocation(const QVariantList& record) override { rows << record; }
    QList<QVariantList> rows{{u""_s, u"Chicago"_s}};
};

// Most tests drive AddressLookup alone, without a window, and read its results, form and pop-ups
// directly. The last two open the real sheet from the preferences pane instead and use neither
// lookup() nor owner.
class AddressSheet : public AppFixture {
protected:
    // A date in January, so that zones have their winter offsets and abbreviations: New York is
    // EST at -5 hours. The expected records and time texts depend on it.
    AddressSheet() { clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc())); }

    // Made on first use, so that a test can write settings before awakeFromNib() runs.
    AddressLookup& lookup()
    {
        if (!m_lookup) {
            m_lookup = std::make_unique<AddressLookup>(
                book, suite(), appBundle.bundle(), clock, sound, owner,
                AddressLookup::Titles{u"Country…"_s, u"State…"_s, u"City…"_s,
                                      {u"First"_s, u"Last"_s, u"Company"_s, u"City"_s, u"Country"_s}});
            m_lookup->awakeFromNib();
        }
        return *m_lookup;
    }

    // Reads the name column from top to bottom, so comparing this list also checks the order of
    // the results.
    QStringList found()
    {
        QStringList names;
        for (int row = 0; row < lookup().rowCount(); ++row)
            names << lookup().data(lookup().index(row, 1)).toString();
        return names;
    }
    // -1 when the person is not among the current results.
    int rowOf(const QString& name) { return int(found().indexOf(name)); }
    // An empty text lists everyone, so a person can be chosen whatever the last search was. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void choose(const QString& name)
    {
        lookup().setSearchText({});
        lookup().search();
        ASSERT_GE(rowOf(name), 0) << name.toStdString();
        lookup().selectResults({rowOf(name)});
    }
    QString cell(const QString& name, const QString& column)
    {
        // Columns are asked for by their key: "0" is the bullet, "1" the name, "2" the city and
        // "3" the phone. The key is turned into a position here, so the tests do not depend on the
        // columns' order.
        return lookup().data(lookup().index(rowOf(name), AddressLookup::resultColumns.indexOf(column))).toString();
    }

    tovana::VCardFolderAddressBook book{contacts};
    Locations owner;

private:
    // Declared after book and owner, which it was given, so that it is destroyed before them.
    std::unique_ptr<AddressLookup> m_lookup;
};

TEST_F(AddressSheet, SearchesByTheChosenFieldFromTheStartOfTheText)
{
    // A match ignores case and starts at the first letter. "US" therefore finds both "USA" and
    // "US", "usa" is too long for "US" and finds only John, and "ones" does not find Jones.
    const struct {
        const char* label;
        int field;
        QString text;
        QStringList found;
    } cases[] = {
        {"everyone for no text", AddressLookup::ByFirstName, u""_s,
         {u"Ada Lovelace"_s, u"John Smith"_s, u"Mary Jones"_s, u"Jonas Weber"_s, u"Chloé Tremblay"_s,
          u"Front Desk"_s}},
        {"\"USA\" and \"US\" both", AddressLookup::ByCountry, u"US"_s, {u"John Smith"_s, u"Mary Jones"_s}},
        {"a country in lower case", AddressLookup::ByCountry, u"usa"_s, {u"John Smith"_s}},
        {"a country that is written in lower case", AddressLookup::ByCountry, u"Can"_s, {u"Chloé Tremblay"_s}},
        {"a first name", AddressLookup::ByFirstName, u"jo"_s, {u"John Smith"_s, u"Jonas Weber"_s}},
        {"a last name", AddressLookup::ByLastName, u"Lo"_s, {u"Ada Lovelace"_s}},
        {"a company", AddressLookup::ByCompany, u"hotel"_s, {u"Front Desk"_s}},
        {"a city", AddressLookup::ByCity, u"Bo"_s, {u"Mary Jones"_s}},
        {"the middle of a name is no match", AddressLookup::ByLastName, u"ones"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // One lookup serves all the cases, so field and text are both set anew; otherwise a case
        // would inherit them from the one before.
        lookup().chooseSearchField(c.field);
        lookup().setSearchText(c.text);
        lookup().search();
        EXPECT_EQ(found(), c.found);
    }
}

TEST_F(AddressSheet, ResultsShowTheNameCityAndFirstPhoneOfEachPerson)
{
    // No text has been set, so everyone is listed.
    lookup().search();
    // A phone is shown as a blank, the letter of its kind, a colon and the number. John's home
    // number is expected although he has a mobile too; Jonas, who has only a mobile, gets "M".
    const struct {
        QString name;
        QString bullet;
        QString city;
        QString phone;
    } rows[] = {
        {u"Ada Lovelace"_s, u""_s, u"London"_s, u" W:+44 20 7946 0018"_s},
        {u"John Smith"_s, u"•"_s, u"Chicago"_s, u" H:+1 312 555 0100"_s},
        {u"Mary Jones"_s, u""_s, u"Boston"_s, u" W:+1 617 555 0143"_s},
        {u"Jonas Weber"_s, u""_s, u"Berlin"_s, u" M:+49 170 1234567"_s},
        {u"Chloé Tremblay"_s, u""_s, u"Toronto"_s, u""_s},
        {u"Front Desk"_s, u""_s, u"No Address defined."_s, u""_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(cell(row.name, u"0"_s), row.bullet);
        EXPECT_EQ(cell(row.name, u"2"_s), row.city);
        EXPECT_EQ(cell(row.name, u"3"_s), row.phone);
    }
    // Someone with neither name.
    EXPECT_EQ(lookup().resultCell(tovana::Person{}, u"1"_s), u"NA"_s);
    // A first name alone stands without a blank after it.
    EXPECT_EQ(lookup().resultCell(tovana::Person{u"Cher"_s}, u"1"_s), u"Cher"_s);
}

TEST_F(AddressSheet, APersonFillsTheFormAndPicksACountryAndZone)
{
    // A category's zone is kept as an index under "ZoneIndex" and the category's name. It is set
    // before anyone is chosen, because John and Mary are expected to get their zone from it.
    suite().setValue(u"ZoneIndexUS"_s, qint64(5)); // "Eastern"
    // The form runs country, state, city, first name, last name, phone. The country is expected in
    // the pop-up's spelling, not the card's: Mary's "US" becomes "USA" and Chloé's "canada"
    // becomes "Canada".
    const struct {
        QString name;
        QStringList form;
        QString country;
        QString category;
        QString zone;
    } people[] = {
        {u"Jonas Weber"_s,
         {u"Germany"_s, u""_s, u"Berlin"_s, u"Jonas"_s, u"Weber"_s, u"+49 170 1234567"_s},
         u"Germany"_s, u"Europe"_s, u"Berlin"_s},
        // A category named after the country wins over its preferred zone.
        {u"John Smith"_s,
         {u"USA"_s, u"IL"_s, u"Chicago"_s, u"John"_s, u"Smith"_s, u"+1 312 555 0100"_s},
         u"USA"_s, u"US"_s, u"Eastern"_s},
        {u"Mary Jones"_s,
         {u"USA"_s, u"MA"_s, u"Boston"_s, u"Mary"_s, u"Jones"_s, u"+1 617 555 0143"_s},
         u"USA"_s, u"US"_s, u"Eastern"_s},
        {u"Chloé Tremblay"_s,
         {u"Canada"_s, u"Ontario"_s, u"Toronto"_s, u"Chloé"_s, u"Tremblay"_s, u""_s},
         u"Canada"_s, u"Canada"_s, u"Atlantic"_s},
        {u"Ada Lovelace"_s,
         {u"United Kingdom"_s, u""_s, u"London"_s, u"Ada"_s, u"Lovelace"_s, u"+44 20 7946 0018"_s},
         u"United Kingdom"_s, u"Europe"_s, u"London"_s},
    };
    // The people are chosen one after another in the same lookup, so nothing may linger from the
    // last one. Ada shares the category Europe with Jonas and must still get London, not his
    // Berlin.
    for (const auto& person : people) {
        SCOPED_TRACE(person.name.toStdString());
        choose(person.name);
        EXPECT_EQ(lookup().AddressRec, person.form);
        EXPECT_EQ(lookup().popCountry.title(), person.country);
        EXPECT_EQ(lookup().mCategory.title(), person.category);
        EXPECT_EQ(lookup().mZone.title(), person.zone);
    }
    // The country's own lists of states and cities.
    choose(u"John Smith"_s);
    // value() gives an empty text when the list is too short, so a missing list fails the
    // comparison instead of stopping the test run.
    EXPECT_EQ(lookup().popState.items.value(1), u"Alabama"_s);
    EXPECT_EQ(lookup().popCity.items.value(1), u"Atlanta"_s);
    // EST and -5 come from the fixture's January date.
    EXPECT_EQ(lookup().timeInfo(), u"EST [-5.00 GMT]"_s);
}

TEST_F(AddressSheet, CountriesAndCategoriesFollowEachOther)
{
    // Choosing the category must change both the country pop-up and the country cell of the form.
    lookup().chooseCategory(lookup().mCategory.indexOf(u"US"_s));
    EXPECT_EQ(lookup().popCountry.title(), u"USA"_s);
    EXPECT_EQ(lookup().AddressRec[AddressLookup::Country], u"USA"_s);

    // A country typed in lower case is found with its words capitalised.
    lookup().setFormCell(AddressLookup::Country, u"new zealand"_s);
    // Setting the cell is one step and reporting the change another; the pop-ups are checked only
    // after the second.
    lookup().AddressRecChange(AddressLookup::Country);
    EXPECT_EQ(lookup().popCountry.title(), u"New Zealand"_s);
    EXPECT_EQ(lookup().zoneName(), u"Pacific/Auckland"_s);
    EXPECT_EQ(lookup().popCity.title(), u"Amsterdam"_s) << "no list of its own: the default cities";

    // A country with no preferred zone keeps the zone.
    lookup().setFormCell(AddressLookup::Country, u"atlantis"_s);
    // New Zealand is still chosen from the step before, so an unknown country is seen to leave the
    // choice alone.
    lookup().AddressRecChange(AddressLookup::Country);
    EXPECT_EQ(lookup().popCountry.title(), u"New Zealand"_s);

    // Chatham is in the list only because New Zealand brought up the category Pacific; this step
    // relies on the ones before it. The choice is expected in the settings at once, under that
    // category's key.
    lookup().chooseZone(lookup().mZone.indexOf(u"Chatham"_s));
    EXPECT_EQ(suite().integer(u"ZoneIndexPacific"_s), lookup().mZone.selected);
}

TEST_F(AddressSheet, AddsTheFormAndZoneAsALocationForTheMenuAndTheFloatingClocks)
{
    choose(u"Mary Jones"_s);
    // Moves from the category US to America, so the same time zone is recorded as
    // "America/New_York".
    lookup().chooseCategory(lookup().mCategory.indexOf(u"America"_s));
    lookup().chooseZone(lookup().mZone.indexOf(u"New_York"_s));
    // Boston is not yet in the owner's list, which makes the bullet checked further down a result
    // of the adding.
    EXPECT_EQ(cell(u"Mary Jones"_s, u"0"_s), u""_s);
    ASSERT_TRUE(lookup().addLocation());
    // Adding the same form twice is allowed and gives two equal records: the one the owner starts
    // with and these two make three.
    ASSERT_TRUE(lookup().addLocation());
    // In order: phone, city, state, country, full zone name, hours from GMT, zone abbreviation,
    // the phone again, first name, last name and two flags. The city at 1 and the zone name at 4
    // are the places the sheet's test reads from the saved file.
    const QVariantList expected{u"+1 617 555 0143"_s, u"Boston"_s, u"MA"_s, u"USA"_s, u"America/New_York"_s, -5.0,
                                u"EST"_s, u"+1 617 555 0143"_s, u"Mary"_s, u"Jones"_s, true, true};
    ASSERT_EQ(owner.rows.size(), 3);
    EXPECT_EQ(owner.rows.at(1), expected);
    EXPECT_EQ(owner.rows.at(2), expected);
    // The bullet follows the new location.
    EXPECT_EQ(cell(u"Mary Jones"_s, u"0"_s), u"•"_s);
    // Adding also stores the category, without the sheet being closed.
    EXPECT_EQ(suite().integer(u"CategoryIndex"_s), lookup().mCategory.indexOf(u"America"_s));

    // A zone that is not one is refused with a beep.
    lookup().mZone.items = {u"Atlantis"_s};
    // The new list has one entry, so the selection must move to 0 to point at it.
    lookup().mZone.selected = 0;
    EXPECT_FALSE(lookup().addLocation());
    // Still three: the refused zone left no half-made record behind.
    EXPECT_EQ(owner.rows.size(), 3);
    EXPECT_EQ(sound.beeps().size(), 1);
}

TEST_F(AddressSheet, ClosingRemembersTheChoicesAndComingBackKeepsWhatIsTyped)
{
    // Written before the first call of lookup(), as settings left by an earlier session would be.
    suite().setValue(u"ABSearchString"_s, u"Jo"_s);
    suite().setValue(u"ABSearchType"_s, qint64(AddressLookup::ByFirstName));
    lookup().becameKey();
    EXPECT_EQ(lookup().searchText, u"Jo"_s);
    EXPECT_EQ(found(), (QStringList{u"John Smith"_s, u"Jonas Weber"_s}));

    // Back from another window while typing "Ma" into the search field.
    lookup().setSearchText(u"Ma"_s);
    // The settings still hold "Jo" here. Becoming key again must search for the typed text and not
    // load the stored one over it.
    lookup().becameKey();
    EXPECT_EQ(lookup().searchText, u"Ma"_s);
    EXPECT_EQ(found(), QStringList{u"Mary Jones"_s});

    lookup().chooseSearchField(AddressLookup::ByCity);
    // Finishing empties the results and writes the text, the field, the category and the zone to
    // the settings.
    lookup().FinishedLookup();
    EXPECT_EQ(lookup().rowCount(), 0);
    EXPECT_EQ(suite().string(u"ABSearchString"_s), u"Ma"_s);
    EXPECT_EQ(suite().integer(u"ABSearchType"_s), AddressLookup::ByCity);
    EXPECT_EQ(suite().integer(u"CategoryIndex"_s), lookup().mCategory.selected);
    // Only the presence of the key is checked; which key it is depends on the category chosen at
    // that moment.
    EXPECT_TRUE(suite().contains(lookup().BuildZoneIndexKey()));

    // The next showing starts from the settings again.
    suite().setValue(u"ABSearchString"_s, u"Bo"_s);
    // After FinishedLookup() the stored text counts again, unlike in the second call above. The
    // field stored was the city, so "Bo" finds Mary in Boston.
    lookup().becameKey();
    EXPECT_EQ(found(), QStringList{u"Mary Jones"_s});
}

// The sheet on the preferences window: what it adds reaches the locations
// file once it closes, and the pane shows and selects it.
TEST_F(AddressSheet, TheSheetAddsToThePanesListWhichIsSavedWhenItCloses)
{
    clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc()));
    FirstRunSettings::writeMyDefaults(suite());
    suite().synchronise();
    // The preferences read the fixture's address book service and not book, so the same people are
    // put there.
    addressBook.entries = book.people();
    MenuExtraDelegate extras{menuBar, clock, extraPath(SuiteExtras::enablerResource)};
    PrefsMenuDelegate prefs(services(), extras);
    PrefsLocationsPane& pane = prefs.locations();
    // Counted rather than written as a number, so the test does not depend on how many locations
    // the first-run settings bring.
    const int before = pane.model().rowCount();

    // Field and text are set on the pane; the button must carry them over to the sheet and search
    // at once.
    pane.SearchType->setCurrentIndex(AddressLookup::ByCity);
    pane.Search->setText(u"Ber"_s);
    pane.addButton->click();
    MyAddressPanel& sheet = pane.addressSheet();
    ASSERT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.tSearch->text(), u"Ber"_s);
    // "Ber" as a city matches only Berlin, so row 0 below is Jonas Weber.
    ASSERT_EQ(sheet.lookup().rowCount(), 1);
    sheet.lookup().selectResults({0});
    EXPECT_EQ(sheet.AddressRec[AddressLookup::City]->text(), u"Berlin"_s);
    sheet.addButton->click();
    EXPECT_EQ(pane.model().rowCount(), before + 1);
    // Rows count from 0, so with 3 rows before, the new one is row 3, the old count.
    EXPECT_EQ(pane.LocationTable->selectedRows(), QList<int>{before});
    // The condition never holds, so this is a plain wait that gives a notification sent too early
    // the time to arrive.
    settle([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(posted.names().isEmpty()) << "nothing is saved while the sheet is up";

    sheet.doneButton->click();
    EXPECT_FALSE(sheet.isVisible());
    // Read back from the disk, since the pane's model would show the new row even if nothing had
    // been saved.
    const tovana::Result<QVariant> file = tovana::PropertyList::readFile(TovanaLocationTable::saveTarget());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->toList().size(), before + 1);
    EXPECT_EQ(file->toList().constLast().toList().at(1), u"Berlin"_s);
    EXPECT_EQ(file->toList().constLast().toList().at(4), u"Europe/Berlin"_s);
    settle([] { return false; }, std::chrono::milliseconds(200));
    // Exactly one notification for the whole visit to the sheet, sent for the saving on close.
    EXPECT_EQ(posted.names(), QStringList{u"TovanaLocationChangeNotification"_s});
}

// A list that cannot be written keeps the sheet up with what was added,
// and says so; once the list can be written the sheet closes.
TEST_F(AddressSheet, TheSheetStaysOpenWhileTheListCannotBeWritten)
{
    FirstRunSettings::writeMyDefaults(suite());
    suite().synchronise();
    addressBook.entries = book.people();
    // A folder where the file goes: no one can write the list there.
    const QString target = TovanaLocationTable::saveTarget();
    ASSERT_TRUE(QDir().mkpath(target));
    MenuExtraDelegate extras{menuBar, clock, extraPath(SuiteExtras::enablerResource)};
    PrefsMenuDelegate prefs(services(), extras);
    PrefsLocationsPane& pane = prefs.locations();
    // Taken before the sheet opens, for comparison with both the model and the file.
    const int before = pane.model().rowCount();

    pane.addButton->click();
    MyAddressPanel& sheet = pane.addressSheet();
    // Added through the lookup with no person chosen; the test needs only one more row to save.
    ASSERT_TRUE(sheet.lookup().addLocation());
    sheet.doneButton->click();
    EXPECT_TRUE(sheet.isVisible());
    // One failure raises one alert, and it is expected as a sheet on a window, with the file's
    // path in its text.
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open().constFirst().alert.title, u"Error writing file"_s);
    EXPECT_TRUE(alerts.open().constFirst().alert.message.contains(target)) << alerts.open().constFirst().alert.message.toStdString();
    EXPECT_TRUE(alerts.open().constFirst().sheet);
    // The added row stays in the list although it could not be saved, so the second try has it to
    // write.
    EXPECT_EQ(pane.model().rowCount(), before + 1);
    settle([] { return false; }, std::chrono::milliseconds(200));
    // Listeners are told of a change only after a successful save.
    EXPECT_TRUE(posted.names().isEmpty());
    // Answers the alert first, so that the next click on Done meets a sheet with nothing open over
    // it.
    alerts.answer(tovana::AlertPanel::Answer::First);

    ASSERT_TRUE(QDir(target).removeRecursively());
    // The same button tries the save again; nothing has to be added a second time.
    sheet.doneButton->click();
    EXPECT_FALSE(sheet.isVisible());
    const tovana::Result<QVariant> file = tovana::PropertyList::readFile(target);
    ASSERT_TRUE(file) << file.error().toStdString();
    EXPECT_EQ(file->toList().size(), before + 1);
    settle([] { return false; }, std::chrono::milliseconds(200));
    // One name in all: the failed try added none, even late.
    EXPECT_EQ(posted.names(), QStringList{u"TovanaLocationChangeNotification"_s});
}

} // namespace
