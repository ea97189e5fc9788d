// The world-clock locations tab driven as the user drives it: what each
// change leaves in the locations file and what it announces to the clock.

#include "AppFixture.h"
#include "FirstRunSettings.h"
#include "MenuExtraDelegate.h"
#include "SuiteExtras.h"
#include "prefs/LocationTableModel.h"
#include "prefs/MyAddressPanel.h"
#include "prefs/PrefsLocationsPane.h"
#include "prefs/PrefsMenuDelegate.h"
#include "prefs/PrefsMenuWindow.h"

#include "TestSupport.h"

#include "TovanaLocationTable.h"

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The names other processes listen for, spelled out on purpose.
const QString locationChange = u"TovanaLocationChangeNotification"_s;
const QString floatingChange = u"TovanaFloatingClockPrefsChangeNotification"_s;

// Builds the twelve slots of a stored location. A slot's index, as text, is also the name of its
// column, so "5" is the offset at index 5. Slots 10 and 11 are the two ticks, taken as QVariant so
// that a test can store a number there. Slot 6, the zone's abbreviation, is left empty for the
// pane to fill when it saves.
QVariantList record(const QString& note, const QString& city, const QString& country, const QString& zone,
                    double offset, const QVariant& inMenu = true, const QVariant& floating = true)
{
    return {note, city, QString(), country, zone, offset, QString(), QString(), QString(), QString(), inMenu, floating};
}

// Five locations on the user's file: Tokyo, Berlin, Chicago (with a note),
// Kathmandu (a 5:45 zone) and one without a country.
QVariantList userLocations()
{
    // Tests address these rows by position and rely on their differences: Chicago has a note and
    // both ticks off, Berlin is not among the floating clocks, and Nowhere has an empty country to
    // be filled.
    return {record(u""_s, u"Tokyo"_s, u"Japan"_s, u"Asia/Tokyo"_s, 9.0),
            record(u""_s, u"Berlin"_s, u"Germany"_s, u"Europe/Berlin"_s, 1.0, true, false),
            record(u"Office"_s, u"Chicago"_s, u"USA"_s, u"America/Chicago"_s, -6.0, false, false),
            record(u""_s, u"Kathmandu"_s, u"Nepal"_s, u"Asia/Kathmandu"_s, 5.75),
            record(u""_s, u"Nowhere"_s, u""_s, u"Etc/UTC"_s, 0.0)};
}

// The preferences window over a user's locations file, the virtual clock on
// a winter day (New York on EST, Berlin on CET) with UTC as the system zone.
class LocationsWindow : public AppHarness {
public:
    // Settings and file are written before the preferences exist, so that the window loads them
    // when prefs() builds it. With nullopt no locations file is written. A failed save is reported
    // with EXPECT because ASSERT cannot be used in a constructor.
    explicit LocationsWindow(const std::optional<QVariantList>& file = userLocations())
    {
        // The expected offsets hang on this date: in July Berlin would be at 2 and Chicago at -5
        // instead of 1 and -6.
        clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc()));
        FirstRunSettings::writeMyDefaults(suite());
        suite().synchronise();
        if (file) {
            EXPECT_TRUE(TovanaLocationTable::TovanaSaveLocationTable(*file, clock));
        }
    }

    // Builds the window on first use, also when reached through pane() or model(), so a test can
    // still change settings or remove a resource beforehand. Index 2 is the locations tab.
    PrefsMenuDelegate& prefs()
    {
        if (!m_prefs) {
            m_prefs = std::make_unique<PrefsMenuDelegate>(services(), extras);
            m_prefs->window().theTabs->setCurrentIndex(2);
        }
        return *m_prefs;
    }
    PrefsLocationsPane& pane() { return prefs().locations(); }
    LocationTableModel& model() { return pane().model(); }

    // The locations file as the clock would read it now.
    QList<QVariantList> file() const
    {
        // Read from disk at each call, so tests see what was saved and not what the model holds. A
        // failed read gives no rows, which is why tests check the size before they index.
        const tovana::Result<QVariant> read = tovana::PropertyList::readFile(TovanaLocationTable::saveTarget());
        QList<QVariantList> rows;
        for (const QVariant& row : read.valueOr(QVariant()).toList())
            rows << row.toList();
        return rows;
    }
    QStringList fileCities() const
    {
        QStringList cities;
        for (const QVariantList& row : file())
            cities << row.value(1).toString();
        return cities;
    }
    // What was announced, once what is on its way has arrived.
    QStringList names()
    {
        // The condition is never met, so events run for the whole 200 ms and an unwanted second
        // notice has time to arrive. The list keeps growing through a test unless posted.clear()
        // is called.
        settle([] { return false; }, std::chrono::milliseconds(200));
        return posted.names();
    }

    void edit(int row, const QString& column, const QString& value)
    {
        // Takes the path of a cell editor when typing ends, with the slot's name turned into its
        // column position.
        ASSERT_TRUE(model().setData(model().index(row, model().columnOf(column)), value, Qt::EditRole));
    }
    void select(const QList<int>& rows)
    {
        QItemSelectionModel* selection = pane().LocationTable->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Clicks the check box of a cell as the user does, with the mouse.
    void clickBox(int row, const QString& column)
    {
        // Aims at the middle of the tick box, not of the cell: the style's focus margin plus one
        // pixel, then half the box. With a margin of 2 and a box 13 wide that is 3 + 6 = 9 pixels
        // from the cell's left edge. The window has to be shown first, or the cell has no usable
        // place.
        DeletableTableView* table = pane().LocationTable;
        const QRect cell = table->visualRect(model().index(row, model().columnOf(column)));
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const int indicator = table->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, table);
        const QPoint at(cell.left() + margin + indicator / 2, cell.center().y());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    }

    // Declared ahead of m_prefs because members are destroyed in reverse order: the delegate goes
    // first, and the extras handed to it outlive it.
    MenuExtraDelegate extras{menuBar, clock, extraPath(SuiteExtras::enablerResource)};

private:
    std::unique_ptr<PrefsMenuDelegate> m_prefs;
};

TEST(LocationsPane, EditsAreSavedAndAnnounced)
{
    // Country and dialling code fill each other, but just into an empty slot. In "Honshu, Japan"
    // the part Japan is found and 81 goes into the empty note, while "Japanese" matches nothing.
    // The other way round, "ext 12, 44" yields 44 and so United Kingdom, but Germany stays when 81
    // is typed beside it.
    const struct {
        const char* label;
        int row;
        QString column;
        QString typed;
        int slot;
        QVariant stored;
        // Another slot the edit fills, and its value.
        int filledSlot;
        QVariant filled;
    } cases[] = {
        {"a city", 1, u"1"_s, u"Munich"_s, 1, u"Munich"_s, 0, u""_s},
        {"a country that is one of two parts fills the note", 0, u"3"_s, u"Honshu, Japan"_s, 3, u"Honshu, Japan"_s,
         0, u"81"_s},
        {"a country only starting with a listed name fills nothing", 0, u"3"_s, u"Japanese"_s, 3, u"Japanese"_s, 0,
         u""_s},
        {"a note is kept when there is one", 2, u"3"_s, u"Germany"_s, 3, u"Germany"_s, 0, u"Office"_s},
        {"a dialling code fills an empty country", 4, u"0"_s, u"ext 12, 44"_s, 0, u"ext 12, 44"_s, 3,
         u"United Kingdom"_s},
        {"no country filled when there is one", 1, u"0"_s, u"81"_s, 0, u"81"_s, 3, u"Germany"_s},
        {"-100 marks a location without a time", 0, u"5"_s, u"-100"_s, 5, qlonglong(-100), 6, u"JST"_s},
        {"another offset is kept until the next save", 0, u"5"_s, u"3"_s, 5, qlonglong(3), 6, u"JST"_s},
        {"the abbreviation is worked out from the zone", 1, u"2"_s, u"Bavaria"_s, 2, u"Bavaria"_s, 6, u"CET"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LocationsWindow w;
        w.prefs();
        w.edit(c.row, c.column, c.typed);
        const QList<QVariantList> file = w.file();
        ASSERT_EQ(file.size(), 5);
        EXPECT_EQ(file.at(c.row).at(c.slot), c.stored);
        // The records start with slot 6 empty, so a JST or CET found here was worked out during
        // the save.
        EXPECT_EQ(file.at(c.row).at(c.filledSlot), c.filled);
        EXPECT_EQ(w.names(), QStringList{locationChange});
    }
}

// A typed offset shows as worked out from the zone at once and reaches the
// file so with the next change; -100 stays.
TEST(LocationsPane, ATypedOffsetGivesWayToTheZonesUnlessItMarksNoTime)
{
    LocationsWindow w;
    w.prefs();
    w.edit(0, u"5"_s, u"3"_s);
    w.edit(3, u"5"_s, u"-100"_s);
    // The typed 3 is in the file, while the table works out 9 from Asia/Tokyo. With UTC as the
    // system zone the result is the same from GMT and from local time.
    EXPECT_EQ(w.model().cellText(0, u"5"_s), u"9"_s);
    EXPECT_EQ(w.model().cellText(3, u"5"_s), u""_s);
    // An edit of another row saves the whole list again, and that is when Tokyo's 3 in the file
    // becomes 9.
    w.edit(1, u"1"_s, u"Munich"_s);
    EXPECT_EQ(w.file().at(0).at(5), QVariant(9.0));
    EXPECT_EQ(w.file().at(3).at(5), QVariant(qlonglong(-100)));
}

TEST(LocationsPane, ShowsOffsetsAndAbbreviationsFromTheZones)
{
    QVariantList locations = userLocations();
    // The records are wrapped in QVariant because appending a bare QVariantList would add its
    // elements one by one. They become rows 5 to 8: an unknown zone, a number in place of the
    // zone's name, a record of two slots and one marked -100.
    locations << QVariant(QVariantList{u""_s, u"Atlantis"_s, u""_s, u""_s, u"Ocean/Atlantis"_s, 2.0, u"ATL"_s})
              << QVariant(QVariantList{u""_s, u"No zone"_s, u""_s, u""_s, 12, 2.0, u"X"_s})
              << QVariant(QVariantList{u"Short"_s, u"Rome"_s})
              << QVariant(record(u""_s, u"Lima"_s, u"Peru"_s, u"America/Lima"_s, -100.0));
    LocationsWindow w(locations);
    LocationTableModel& model = w.model();
    w.prefs();
    const struct {
        int row;
        const char* column;
        const char* gmt;
        const char* local;
    } cells[] = {
        {0, "5", "9", "0"},      {0, "6", "JST", "JST"},  {1, "5", "1", "-8"},     {2, "5", "-6", "-15"},
        {3, "5", "5.75", "-3.25"}, {3, "6", "GMT+5:45", "GMT+5:45"},
        // An unknown zone keeps the stored abbreviation; no zone at all is a bug.
        {5, "5", "bug 2", "bug 2"}, {5, "6", "ATL", "ATL"},  {6, "6", "bug", "bug"},
        // A short record shows nothing where it has no slot.
        {7, "1", "Rome", "Rome"}, {7, "5", "", ""},        {7, "3", "", ""},
        // A location without a time shows no offset.
        {8, "5", "", ""},
    };
    w.prefs().window().bTimeGMT->click();
    ASSERT_TRUE(model.offsetsFromGMT());
    EXPECT_EQ(model.headerData(model.columnOf(u"5"_s), Qt::Horizontal).toString(), u"± GMT"_s);
    for (const auto& c : cells) {
        SCOPED_TRACE(std::string(c.column) + " of row " + std::to_string(c.row) + " from GMT");
        EXPECT_EQ(model.cellText(c.row, QString::fromUtf8(c.column)), QString::fromUtf8(c.gmt));
    }
    // From the local time of a computer in Tokyo.
    w.clock.setSystemTimeZone(QTimeZone("Asia/Tokyo"));
    // Local offsets are the zone's minus the computer's, here 9: Berlin 1 - 9 = -8, Chicago -6 - 9
    // = -15, Kathmandu 5.75 - 9 = -3.25. The 2 in "bug 2" is the stored number and is not shifted,
    // and abbreviations read the same in both views.
    w.prefs().window().bTimeGMT->click();
    EXPECT_EQ(model.headerData(model.columnOf(u"5"_s), Qt::Horizontal).toString(), u"± Local"_s);
    for (const auto& c : cells) {
        SCOPED_TRACE(std::string(c.column) + " of row " + std::to_string(c.row) + " from local time");
        EXPECT_EQ(model.cellText(c.row, QString::fromUtf8(c.column)), QString::fromUtf8(c.local));
    }
}

TEST(LocationsPane, DoubleClickOnTheZoneColumnTurnsTheOffsetsRound)
{
    LocationsWindow w;
    PrefsMenuWindow& window = w.prefs().window();
    window.resize(900, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DeletableTableView* table = w.pane().LocationTable;
    const bool before = w.model().offsetsFromGMT();
    const QRect zone = table->visualRect(w.model().index(0, w.model().columnOf(u"6"_s)));
    // A click outside the viewport would hit no cell, so a zone column out of view stops the test
    // here instead of failing further down.
    ASSERT_TRUE(table->viewport()->rect().contains(zone.center())) << zone.x() << "," << zone.y();
    // As a double click arrives: a click, then the second press.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, zone.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, zone.center());
    EXPECT_NE(w.model().offsetsFromGMT(), before);
    EXPECT_EQ(window.bTimeGMT->isChecked(), w.model().offsetsFromGMT());
    // Model, button and bit 0x200 of the menu flags hold the same choice and have to agree after
    // the double click.
    EXPECT_EQ(w.prefs().menuFlags() & 0x200, w.model().offsetsFromGMT() ? 0x200 : 0);
    window.hide();
}

// Each click flips the box of the row clicked, whatever row is selected;
// the clock hears of both kinds of tick.
TEST(LocationsPane, ACheckBoxFlipsTheRowThatWasClicked)
{
    QVariantList locations = userLocations();
    // A number 1 is not the boolean true: it shows unticked.
    locations[4] = QVariant(record(u""_s, u"Nowhere"_s, u""_s, u"Etc/UTC"_s, 0.0, 1, 1));
    const struct {
        const char* label;
        int row;
        const char* column;
        int slot;
        bool stored;
        QString notification;
    } clicks[] = {
        {"a location into the menu", 2, "10", 10, true, locationChange},
        {"a location out of the floating clocks", 3, "11", 11, false, floatingChange},
        {"a number 1 becomes true", 4, "10", 10, true, locationChange},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.label);
        LocationsWindow w(locations);
        PrefsMenuWindow& window = w.prefs().window();
        window.resize(900, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Tokyo is selected and has both ticks on, so a click that worked on the selection would
        // turn up as a false in row 0.
        w.select({0});
        w.clickBox(c.row, QString::fromUtf8(c.column));
        const QList<QVariantList> file = w.file();
        ASSERT_EQ(file.size(), 5);
        // Row 4 shows how strictly the old value is read: its number 1 counts as off and flips to
        // true, whereas a 1 taken as on would have become false.
        EXPECT_EQ(file.at(c.row).at(c.slot), QVariant(c.stored));
        EXPECT_EQ(file.at(0).at(c.slot), QVariant(true)) << "the selected row changed";
        EXPECT_EQ(w.names(), QStringList{c.notification});
        window.hide();
    }
}

TEST(LocationsPane, ShortRecordsHaveNoBoxesAndNeverBreakTheTable)
{
    // The first record ends at slot 1 and the second at slot 10, so Paris has the menu tick but no
    // slot for the floating clocks.
    LocationsWindow w(QVariantList{QVariant(QVariantList{u"Short"_s, u"Rome"_s}),
                                   QVariant(QVariantList{u""_s, u"Paris"_s, u""_s, u""_s, u"Europe/Paris"_s, 1.0,
                                                         u"CET"_s, u""_s, u""_s, u""_s, true})});
    LocationTableModel& model = w.model();
    w.prefs();
    // A missing slot is refused in three ways: the cell is not checkable, has no check state to
    // paint, and takes no write.
    for (const auto& [row, column] : {std::pair{0, u"10"_s}, {0, u"11"_s}, {1, u"11"_s}}) {
        const QModelIndex box = model.index(row, model.columnOf(column));
        EXPECT_FALSE(model.flags(box) & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(model.data(box, Qt::CheckStateRole).isValid());
        EXPECT_FALSE(model.setData(box, Qt::Checked, Qt::CheckStateRole));
    }
    // Slot 3 lies beyond the record's end. The edit is turned down instead of lengthening the
    // record, so the file keeps two slots and no notice goes out.
    EXPECT_FALSE(model.setData(model.index(0, model.columnOf(u"3"_s)), u"Italy"_s, Qt::EditRole));
    EXPECT_TRUE(w.names().isEmpty());
    EXPECT_EQ(w.file().at(0), (QVariantList{u"Short"_s, u"Rome"_s}));
}

TEST(LocationsPane, ADraggedRowMovesAndTheSortOrderIsForgotten)
{
    LocationsWindow w;
    w.prefs();
    w.pane().tableViewDidClickTableColumn(w.model().columnOf(u"2"_s));
    ASSERT_EQ(w.suite().string(u"SortOrder"_s), u"2"_s);
    ASSERT_EQ(w.names(), QStringList{locationChange});
    // Drops the sort's own notice, so that the last check counts the drag's alone.
    w.posted.clear();
    const QStringList before = w.fileCities();

    // Row 0 dropped between rows 2 and 3 becomes the third row.
    w.pane().moveRowInTableView(*w.pane().LocationTable, 0, 3);
    EXPECT_EQ(w.fileCities(), (QStringList{before[1], before[2], before[0], before[3], before[4]}));
    EXPECT_FALSE(w.suite().contains(u"SortOrder"_s));
    EXPECT_EQ(w.names(), QStringList{locationChange});
}

TEST(LocationsPane, HeaderClicksSortTheFileAndKeepTheSelection)
{
    LocationsWindow w;
    w.prefs();
    w.select({0}); // Tokyo
    const int city = w.model().columnOf(u"1"_s);
    // The first click on a column sorts upwards, and the next on the same column turns the order
    // round. The selection follows the location, not the row number: Tokyo goes from 0 to 4 and
    // back to 0.
    w.pane().tableViewDidClickTableColumn(city);
    EXPECT_EQ(w.fileCities(), (QStringList{u"Berlin"_s, u"Chicago"_s, u"Kathmandu"_s, u"Nowhere"_s, u"Tokyo"_s}));
    EXPECT_EQ(w.pane().LocationTable->selectedRows(), QList<int>{4});
    EXPECT_EQ(w.suite().string(u"SortOrder"_s), u"1"_s);

    w.pane().tableViewDidClickTableColumn(city);
    EXPECT_EQ(w.fileCities(), (QStringList{u"Tokyo"_s, u"Nowhere"_s, u"Kathmandu"_s, u"Chicago"_s, u"Berlin"_s}));
    EXPECT_EQ(w.pane().LocationTable->selectedRows(), QList<int>{0});
    EXPECT_EQ(w.pane().LocationTable->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // By offset, as numbers: -6 before 0 before 1 before 5.75 before 9.
    w.pane().tableViewDidClickTableColumn(w.model().columnOf(u"5"_s));
    EXPECT_EQ(w.fileCities(), (QStringList{u"Chicago"_s, u"Nowhere"_s, u"Berlin"_s, u"Kathmandu"_s, u"Tokyo"_s}));
    EXPECT_EQ(w.names(), (QStringList{locationChange, locationChange, locationChange}));
}

TEST(LocationsPane, DeletingSelectsTheRowThatTakesThePlace)
{
    // The selection stays at the deleted row's index if a row is left there: after row 1 goes,
    // Chicago takes its place. After row 4 goes, the last row, 3, is taken. With rows 0 and 3
    // gone, Nowhere, which followed the later one, has moved from 4 to 2 and is selected. An empty
    // table has no selection.
    const struct {
        const char* label;
        QList<int> selected;
        QStringList left;
        QList<int> selectedAfter;
    } cases[] = {
        {"the last row", {4}, {u"Tokyo"_s, u"Berlin"_s, u"Chicago"_s, u"Kathmandu"_s}, {3}},
        {"a middle row", {1}, {u"Tokyo"_s, u"Chicago"_s, u"Kathmandu"_s, u"Nowhere"_s}, {1}},
        {"two rows", {0, 3}, {u"Berlin"_s, u"Chicago"_s, u"Nowhere"_s}, {2}},
        {"every row", {0, 1, 2, 3, 4}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LocationsWindow w;
        w.prefs();
        w.select(c.selected);
        w.pane().deleteButton->click();
        EXPECT_EQ(w.fileCities(), c.left);
        EXPECT_EQ(w.pane().LocationTable->selectedRows(), c.selectedAfter);
        EXPECT_EQ(w.names(), QStringList{locationChange});
    }
    LocationsWindow nothingSelected;
    nothingSelected.prefs();
    nothingSelected.pane().DelLocation();
    EXPECT_EQ(nothingSelected.fileCities().size(), 5);
    EXPECT_TRUE(nothingSelected.names().isEmpty());
}

TEST(LocationsPane, ResetTakesTheBuiltInListAfterAsking)
{
    LocationsWindow w;
    w.prefs();
    w.pane().resetButton->click();
    ASSERT_EQ(w.alerts.open().size(), 1);
    EXPECT_EQ(w.alerts.open().constFirst().alert.second, u"Cancel"_s);
    w.alerts.answer(tovana::AlertPanel::Answer::Second);
    EXPECT_EQ(w.fileCities().size(), 5);
    EXPECT_TRUE(w.names().isEmpty());

    w.pane().resetButton->click();
    w.alerts.answer(tovana::AlertPanel::Answer::First);
    const std::optional<QVariantList> builtIn = TovanaLocationTable::defaultLocations(w.appBundle.bundle());
    ASSERT_TRUE(builtIn);
    QVariantList file;
    // file() returns lists, while the built-in list holds QVariants, so the rows are wrapped
    // before the two are compared as a whole.
    for (const QVariantList& row : w.file())
        file << QVariant(row);
    EXPECT_EQ(file, *builtIn);
    EXPECT_EQ(w.model().rowCount(), builtIn->size());
    EXPECT_EQ(w.names(), QStringList{locationChange});
}

// Without the built-in list a reset would save an empty list over the
// user's file: it is refused instead.
TEST(LocationsPane, ResetWithoutTheBuiltInListKeepsTheUsersList)
{
    LocationsWindow w;
    // Removed before prefs() builds the window. The reload is then called directly and not through
    // the button, so no question has to be answered.
    ASSERT_TRUE(QFile::remove(w.appBundle.path() + u"/Contents/Resources/LocationsConfig.plist"_s));
    w.prefs();
    w.prefs().ReloadDefaultsLocations();
    EXPECT_EQ(w.fileCities(), (QStringList{u"Tokyo"_s, u"Berlin"_s, u"Chicago"_s, u"Kathmandu"_s, u"Nowhere"_s}));
    EXPECT_EQ(w.model().rowCount(), 5);
    EXPECT_EQ(w.sound.beeps().size(), 1);
    EXPECT_TRUE(w.names().isEmpty());
}

TEST(LocationsPane, SearchSettingsGoToTheControlsAndBack)
{
    LocationsWindow w;
    w.suite().setValue(u"ABSearchString"_s, u"Smi"_s);
    // Five items have the indexes 0 to 4, so a stored 5 is out of range and the pop-up falls back
    // to 0. Both settings are stored before the pane exists and reach the controls when it is
    // built.
    w.suite().setValue(u"ABSearchType"_s, qint64(5)); // as many as the pop-up has items
    EXPECT_EQ(w.pane().Search->text(), u"Smi"_s);
    EXPECT_EQ(w.pane().SearchType->currentIndex(), 0);

    w.pane().Search->setText(u"Lon"_s);
    w.pane().SearchType->setCurrentIndex(3);
    // Closing carries the controls' values into the settings. They reach the disk a little later,
    // hence the wait, whose result need not be checked because the expectations after it fail on a
    // timeout.
    w.prefs().windowShouldClose();
    w.settle([&] { return w.suiteFileOnDisk().value(u"ABSearchString"_s) == u"Lon"_s; }, std::chrono::seconds(2));
    EXPECT_EQ(w.suiteFileOnDisk().value(u"ABSearchString"_s), u"Lon"_s);
    EXPECT_EQ(w.suiteFileOnDisk().value(u"ABSearchType"_s), qint64(3));
}

TEST(LocationsPane, ReturnInTheSearchFieldOpensNoSheetOnAnotherTab)
{
    LocationsWindow w;
    // prefs() has put the locations tab in front, so another is chosen first. The same call then
    // opens the sheet on tab 2, which shows that the tab makes the difference.
    w.prefs().window().theTabs->setCurrentIndex(0);
    w.pane().LookupPerson(true);
    EXPECT_FALSE(w.pane().addressSheet().isVisible());
    w.prefs().window().theTabs->setCurrentIndex(2);
    w.pane().LookupPerson(true);
    EXPECT_TRUE(w.pane().addressSheet().isVisible());
    // Ends the lookup before the window is destroyed at the end of the test.
    w.pane().addressSheet().FinishedLookup();
}

} // namespace
