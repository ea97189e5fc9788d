// The stock portfolio editor and its options sheet driven as the user
// drives them: what reaches the portfolio file, when, and what the company
// name look-up makes of the quote service's answers.

#include "AppFixture.h"
#include "StockOptionsPanel.h"
#include "StockPortfolioTable.h"
#include "TableClicks.h"
#include "TovanaStockController.h"

#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"

#include "ColourString.h"
#include "DeletableTableView.h"
#include "NetworkAddresses.h"
#include "RowIndexDrag.h"
#include "StockDisplaySettings.h"
#include "TovanaNotifications.h"
#include "TovanaStockTools.h"

#include "panels/ColourWell.h"
#include "settings/SettingsDomain.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tovana::HttpReply;

namespace {

// Builds a record from a symbol and a check mark. These two are inserted last, so they win over
// the same keys in more.
StockRecord stock(const QString& symbol, bool checked = true, const QVariantMap& more = {})
{
    StockRecord record = more;
    record.insert(StockKey::Symbol, symbol);
    record.insert(StockKey::checked, checked);
    return record;
}

QStringList symbols(const QList<StockRecord>& records)
{
    QStringList out;
    for (const StockRecord& record : records)
        out << stockText(record, StockKey::Symbol);
    return out;
}

// Drives one editor against the fixture's fake network, recorders and private home. A test
// typically calls open() to put a portfolio on disk and in the editor, acts on the widgets, then
// looks at onDisk() and savesHeard(). The editor is the last member, so it is destroyed before the
// recorder and the fixture's services it was given.
class StockEditorTest : public AppFixture {
protected:
    void SetUp() override
    {
        suite().setValue(NetworkAddressKey::StockQuoteSite, u"https://quotes.example"_s);
        suite().setValue(NetworkAddressKey::StockQuotePageSite, u"https://pages.example"_s);
    }

    TovanaStockController& editor()
    {
        // Built on first use, after SetUp has stored the two addresses, and then kept, so every
        // call in a test gets the same editor.
        if (!m_editor) {
            const StockEditorServices services{clock,   *notifications, suite(),     http,      reachability,
                                               desktop, sound,          appBundle.bundle(), keyRepeat, colourPanel,
                                               fontPanel};
            m_editor = std::make_unique<TovanaStockController>(services);
        }
        return *m_editor;
    }
    // The portfolio saved as records, the editor showing it, and the saves
    // counted from here on.
    void open(const QList<StockRecord>& records)
    {
        // The save made here posts a change notice itself. drain() lets it arrive before clear(),
        // otherwise it would count as the test's first save.
        ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile(records, clock, *notifications));
        editor().ReloadPortofioNow();
        editor().orderFrontRegardless();
        drain();
        saves.clear();
    }
    // The saves announced so far, once the event loop has delivered them.
    qsizetype savesHeard()
    {
        // The condition never holds, so this waits the full 100 ms. The count runs on from open()
        // and is not reset between calls: after one save it gives 1, after another 2.
        settle([] { return false; }, 100ms);
        return saves.count();
    }
    QList<StockRecord> onDisk() const { return TovanaStockTools::TovanaLoadStockFile().value_or(QList<StockRecord>()); }
    void select(const QList<int>& rows)
    {
        // The rows are added to an empty selection one at a time, each as a whole row, which
        // allows gaps such as 1 and 3.
        editor().stockTable->clearSelection();
        for (const int row : rows)
            editor().stockTable->selectionModel()->select(editor().table().index(row, 0),
                                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The column is looked up by key, so the click follows the check box if the columns move.
    // Without the leading :: the name would mean this method and not the shared helper.
    void clickCheckBox(int row)
    {
        ::clickCheckBox(*editor().stockTable,
                        editor().table().index(row, StockPortfolioTable::columnOf(StockKey::checked)));
    }

    tovana::test::NotificationRecorder saves{*notifications, TovanaStockPortfolioChangeNotification};

private:
    std::unique_ptr<TovanaStockController> m_editor;
};

TEST_F(StockEditorTest, AddsAStockAtOnceAndItsNameWhenTheServiceGivesOne)
{
    HttpReply timedOut;
    timedOut.error = HttpReply::Error::TimedOut;
    timedOut.reason = u"no complete reply"_s;
    const auto csv = [](const QByteArray& body, int status = 200, const QByteArray& type = "text/csv") {
        HttpReply reply;
        reply.status = status;
        reply.headers = {{"Content-Type", type}};
        reply.body = body;
        return reply;
    };
    // Only the first reply may yield a name: the row has to be for the symbol asked about and its
    // name must not be N/A. The HTML page with status 200 shows that a good status alone is not
    // enough.
    const struct {
        const char* name;
        HttpReply reply;
        const char* company; // nullptr: none
    } cases[] = {
        {"a name", csv("\"^DJI\",\"Dow Jones Industrial Average\"\r\n"), "Dow Jones Industrial Average"},
        {"an HTML error page", csv("<html><body>^DJI, Not Found</body></html>", 404, "text/html"), nullptr},
        {"an HTML page that says 200", csv("<html><head><title>Sorry</title></head></html>\n", 200, "text/html"),
         nullptr},
        {"a row for another symbol", csv("\"IBM\",\"IBM Corp\"\n"), nullptr},
        {"a symbol the service does not know", csv("\"^DJI\",\"N/A\"\n"), nullptr},
        {"a time-out", timedOut, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over with AAPL alone makes the added stock row 1 in each case and sets the
        // count of saves back to none, while the editor stays the same.
        open({stock(u"AAPL"_s)});
        editor().oSymbolText->setText(u"^DJI"_s);
        editor().addButton->click();
        EXPECT_EQ(symbols(onDisk()), (QStringList{u"AAPL"_s, u"^DJI"_s})) << "saved at once";
        EXPECT_TRUE(stockChecked(onDisk().last()));
        EXPECT_EQ(editor().stockTable->selectedRows(), QList<int>{1});
        ASSERT_EQ(http.open().size(), 1);
        EXPECT_EQ(http.open().first().address.toString(QUrl::FullyEncoded),
                  u"https://quotes.example/d/quotes.csv?s=%5EDJI&f=sn&e=.csv"_s);
        ASSERT_TRUE(http.answer(c.reply));
        // One save is for the added stock, and a second follows if a name came.
        EXPECT_EQ(savesHeard(), c.company ? 2 : 1);
        EXPECT_EQ(onDisk().last().value(StockKey::CompanyName),
                  c.company ? QVariant(QString::fromUtf8(c.company)) : QVariant());
        EXPECT_EQ(editor().getStockData(), onDisk());
    }
}

TEST_F(StockEditorTest, AnEmptySymbolOnlyBeeps)
{
    open({stock(u"AAPL"_s)});
    // Blanks count as empty, so each of the two clicks beeps once, and neither saves nor asks the
    // service.
    for (const QString& typed : {u""_s, u"   "_s}) {
        editor().oSymbolText->setText(typed);
        editor().addButton->click();
    }
    EXPECT_EQ(sound.beeps().size(), 2);
    EXPECT_EQ(savesHeard(), 0);
    EXPECT_TRUE(http.asked().isEmpty());
}

TEST_F(StockEditorTest, ANameForAStockThatChangedMeanwhileGoesNowhere)
{
    open({stock(u"AAPL"_s)});
    editor().oSymbolText->setText(u"IBM"_s);
    editor().addButton->click();
    // Another program saves a portfolio without it before the name comes.
    ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile({stock(u"F"_s)}, clock, *notifications));
    // The editor has to take in the other portfolio before the reply comes. IBM then has no row
    // for the name to go to, and the file must stay as the other program left it.
    settle([&] { return symbols(editor().table().records()) == QStringList{u"F"_s}; }, 2s);
    ASSERT_TRUE(http.answerWith(200, "\"IBM\",\"IBM Corp\"\n", "text/csv"));
    settle([] { return false; }, 100ms);
    EXPECT_EQ(onDisk(), (QList<StockRecord>{stock(u"F"_s)}));
}

TEST_F(StockEditorTest, ReordersByDragAndRefusesStaleDrags)
{
    const QList<StockRecord> four{stock(u"A"_s), stock(u"B"_s), stock(u"C"_s), stock(u"D"_s)};
    open(four);
    // The target is a gap counted before the row is taken out, from 0 above the first row to 4
    // below the last of four. Gaps 2 and 3 both border row 2, so moving it there changes nothing;
    // rows 4 and -1 do not exist, and neither does gap 5.
    const struct {
        const char* name;
        int from;
        int to;
    } refused[] = {{"above itself", 2, 2}, {"just below itself", 2, 3}, {"a row that is gone", 4, 0},
                   {"past the end", 1, 5}, {"a negative row", -1, 0}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        editor().moveRowInTableView(*editor().stockTable, c.from, c.to);
        EXPECT_EQ(symbols(editor().table().records()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    }
    // The drag names row 9 while the table has four rows, as when the table shrank during the
    // drag. The event is sent to the viewport, as a real drop would be, and must not be accepted.
    const std::unique_ptr<QMimeData> stale(RowIndexDrag::mimeDataFor(9));
    QDropEvent drop(QPointF(10, 5), Qt::MoveAction, stale.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(editor().stockTable->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(savesHeard(), 0);
    EXPECT_EQ(onDisk(), four);

    // Row 2 into gap 0 turns A B C D into C A B D. Row 0 into gap 4, the end, then gives A B D C.
    editor().moveRowInTableView(*editor().stockTable, 2, 0);
    EXPECT_EQ(symbols(onDisk()), (QStringList{u"C"_s, u"A"_s, u"B"_s, u"D"_s}));
    editor().moveRowInTableView(*editor().stockTable, 0, 4);
    EXPECT_EQ(symbols(onDisk()), (QStringList{u"A"_s, u"B"_s, u"D"_s, u"C"_s}));
    EXPECT_EQ(savesHeard(), 2);
}

TEST_F(StockEditorTest, DeletesTheSelectedRowsByButtonAndByKey)
{
    const QList<StockRecord> five{stock(u"A"_s), stock(u"B"_s), stock(u"C"_s), stock(u"D"_s), stock(u"E"_s)};
    open(five);
    EXPECT_FALSE(editor().delButton->isEnabled());
    // Taking out B and D leaves A, C, E. The selection lands on C, which has moved up to row 1,
    // the place of the first deleted row.
    select({1, 3});
    EXPECT_TRUE(editor().delButton->isEnabled());
    editor().delButton->click();
    EXPECT_EQ(symbols(onDisk()), (QStringList{u"A"_s, u"C"_s, u"E"_s}));
    EXPECT_EQ(editor().stockTable->selectedRows(), QList<int>{1}) << "the former row 2";

    // E is the last row, so after its deletion no row 2 is left and the selection falls back to
    // row 1.
    select({2});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(editor().stockTable, &key);
    EXPECT_EQ(symbols(onDisk()), (QStringList{u"A"_s, u"C"_s})) << "the key's deletion is saved too";
    EXPECT_EQ(editor().stockTable->selectedRows(), QList<int>{1});
    EXPECT_EQ(savesHeard(), 2);
}

TEST_F(StockEditorTest, ACheckBoxFlipsTheRowClickedOnceAndSavesOnce)
{
    // C carries the number 1 instead of a bool. Row 0 is selected but row 2 is clicked, which
    // shows that the click works on its own row and not on the selection.
    open({stock(u"A"_s), stock(u"B"_s), StockRecord{{StockKey::Symbol, u"C"_s}, {StockKey::checked, 1}}});
    select({0});
    clickCheckBox(2);
    EXPECT_EQ(savesHeard(), 1);
    QList<StockRecord> records = onDisk();
    EXPECT_TRUE(stockChecked(records.at(0))) << "the selected row stays as it was";
    EXPECT_TRUE(stockChecked(records.at(2))) << "a number 1 is no check, so the click turns it on";
    clickCheckBox(2);
    EXPECT_EQ(savesHeard(), 2);
    EXPECT_FALSE(stockChecked(onDisk().at(2)));
}

TEST_F(StockEditorTest, EditsAValueInPlaceAndLooksUpTheNameOfANewSymbolOnly)
{
    open({stock(u"AAPL"_s, true, {{u"10"_s, u"Apple Computer"_s}}), stock(u"F"_s)});
    QAbstractItemModel& model = editor().table();
    const int symbol = StockPortfolioTable::columnOf(u"1"_s);
    // The first row already has a company name under key 10, so a new symbol does not start a
    // look-up.
    model.setData(model.index(0, symbol), u"AAPL.O"_s);
    EXPECT_EQ(onDisk().at(0).value(u"10"_s), QVariant(u"Apple Computer"_s)) << "a stock with a name keeps it";
    EXPECT_TRUE(http.asked().isEmpty());
    // A value in another column is saved but asks for nothing, even though this row has no name
    // yet.
    model.setData(model.index(1, StockPortfolioTable::columnOf(u"11"_s)), u"100"_s);
    EXPECT_EQ(onDisk().at(1).value(u"11"_s), QVariant(u"100"_s));
    EXPECT_TRUE(http.asked().isEmpty());
    model.setData(model.index(1, symbol), u"GE"_s);
    EXPECT_EQ(stockText(onDisk().at(1), u"1"_s), u"GE"_s);
    ASSERT_EQ(http.open().size(), 1);
    ASSERT_TRUE(http.answerWith(200, "\"GE\",\"General Electric\"\n", "text/csv"));
    ASSERT_TRUE(settle([&] { return onDisk().at(1).contains(u"10"_s); }, 2s));
    EXPECT_EQ(onDisk().at(1).value(u"10"_s), QVariant(u"General Electric"_s));
    // Four saves: AAPL.O, the 100, GE and the name that came back.
    EXPECT_EQ(savesHeard(), 4);
}

TEST_F(StockEditorTest, ShowsMissingValuesAsNotAvailable)
{
    // Column 8 shows the date and the time of key 9 joined by a space. The time is left out if
    // there is none, and a missing value becomes n/a.
    const struct {
        const char* name;
        StockRecord record;
        const char* key;
        const char* want;
    } cases[] = {
        {"date and time together", stock(u"A"_s, true, {{u"8"_s, u"5/1/2006"_s}, {u"9"_s, u"4:00pm"_s}}), "8",
         "5/1/2006 4:00pm"},
        {"a date alone", stock(u"A"_s, true, {{u"8"_s, u"5/1/2006"_s}}), "8", "5/1/2006"},
        {"neither", stock(u"A"_s), "8", "n/a"},
        {"no name", stock(u"A"_s), "10", "n/a"},
        {"a price", stock(u"A"_s, true, {{u"2"_s, u"70.1"_s}}), "2", "70.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StockPortfolioTable::cellText(c.record, QString::fromUtf8(c.key)), QString::fromUtf8(c.want));
    }
}

TEST_F(StockEditorTest, ReadsThePortfolioAgainWhenAnyoneSavesIt)
{
    open({stock(u"A"_s)});
    // The save goes round the editor, so the notice is what makes it read the file again.
    ASSERT_TRUE(TovanaStockTools::TovanaSaveStockFile({stock(u"A"_s), stock(u"B"_s)}, clock, *notifications));
    EXPECT_TRUE(settle([&] { return editor().table().rowCount() == 2; }, 2s));
    editor().window()->close();
    EXPECT_FALSE(editor().window()->isVisible());
    EXPECT_FALSE(editor().getStockData().has_value()) << "a closed editor drops the portfolio";
}

TEST_F(StockEditorTest, LooksASymbolUpOnTheQuotePagesSite)
{
    open({});
    // A bare ampersand would start a new query field, so it has to go out as %26, and the space as
    // %20.
    editor().oSymbolText->setText(u"A&B co"_s);
    editor().lookupButton->click();
    EXPECT_EQ(desktop.requests(), (QList<tovana::RecordingDesktopServices::Request>{
                                      {tovana::RecordingDesktopServices::Kind::OpenAddress,
                                       u"https://pages.example/l?s=A%26B%20co&t=S&m="_s}}));
}

// The options sheet: OK writes the colours and the font always, the period
// and the value only when they changed, and announces it; Cancel nothing.
class StockOptionsTest : public StockEditorTest {
protected:
    // Opens the sheet anew on each call; a test that needs it to start from particular settings
    // stores them first.
    StockOptionsPanel& sheet()
    {
        editor().OptionsStock();
        return *editor().optionsPanel();
    }
    tovana::test::NotificationRecorder optionChanges{*notifications, TovanaStockPrefsChangeNotification};
};

TEST_F(StockOptionsTest, OKWritesWhatTheSheetShowsAndAnnouncesIt)
{
    suite().setValue(u"stockRefreshIndex"_s, qint64(5));
    suite().setValue(u"stockUpColor"_s, ColourString::format(QColor(0, 128, 0)));
    StockOptionsPanel& panel = sheet();
    // Number 1 goes with stockDownColor, 2 with stockUpColor and 3 with stockItemColor, the keys
    // checked further down. Only the second is stored here.
    EXPECT_EQ(panel.getColorSetting(2), QColor(0, 128, 0));
    EXPECT_EQ(panel.getColorSetting(1), QColor(Qt::red)) << "missing: the default";
    EXPECT_EQ(panel.getColorSetting(3), QColor(Qt::blue));
    EXPECT_EQ(panel.getRefresh(), 5);
    panel.oColorDown->setColour(QColor(200, 0, 0));
    // Another program changes the period while the sheet is open.
    suite().setValue(u"stockRefreshIndex"_s, qint64(30));
    // The sheet was opened with 5 and the user has not touched the period, so OK must leave the 30
    // alone; writing 5 back would undo the other program's change.
    panel.okButton->click();
    ASSERT_TRUE(optionChanges.waitForCount(1, 2s));
    const QVariantMap file = suiteFileOnDisk();
    EXPECT_EQ(file.value(u"stockDownColor"_s), QVariant(ColourString::format(QColor(200, 0, 0))));
    EXPECT_EQ(file.value(u"stockUpColor"_s), QVariant(ColourString::format(QColor(0, 128, 0))));
    EXPECT_EQ(file.value(u"stockItemColor"_s), QVariant(ColourString::format(QColor(Qt::blue))));
    EXPECT_TRUE(file.contains(u"StockItemFontName"_s));
    EXPECT_TRUE(file.contains(u"StockItemFontTraits"_s));
    EXPECT_EQ(file.value(u"stockRefreshIndex"_s), QVariant(qint64(30))) << "an unchanged period is not written";
    EXPECT_FALSE(file.contains(u"stockValueIndex"_s));

    StockOptionsPanel& again = sheet();
    again.setRefresh(10);
    again.setColumnValue(7);
    again.okButton->click();
    ASSERT_TRUE(optionChanges.waitForCount(2, 2s));
    const StockDisplaySettings read = StockDisplaySettings::read(suite());
    EXPECT_EQ(read.refreshMinutes, 10);
    EXPECT_EQ(read.valueColumn, 7);
}

TEST_F(StockOptionsTest, CancelWritesNothing)
{
    const QVariantMap before = suiteFileOnDisk();
    StockOptionsPanel& panel = sheet();
    // A colour and the period are both changed first, so that OK would have had something to write
    // and a file left as it was is due to Cancel.
    panel.oColorUp->setColour(QColor(1, 2, 3));
    panel.setRefresh(60);
    panel.cancelButton->click();
    settle([] { return false; }, 200ms);
    EXPECT_EQ(optionChanges.count(), 0);
    EXPECT_EQ(suiteFileOnDisk(), before);
    EXPECT_FALSE(suite().contains(u"stockUpColor"_s));
}

TEST_F(StockOptionsTest, PicksTheFirstItemForValuesItDoesNotOffer)
{
    StockOptionsPanel& panel = sheet();
    // The cases run in order on one sheet. 7 follows 15 and 11 follows 10, so a value that is not
    // offered must replace the earlier choice by the first item, which reads as 0, and not leave
    // it standing.
    const struct {
        const char* name;
        std::function<void()> set;
        std::function<int()> get;
        int want;
    } cases[] = {
        {"a period offered", [&] { panel.setRefresh(15); }, [&] { return panel.getRefresh(); }, 15},
        {"a period not offered", [&] { panel.setRefresh(7); }, [&] { return panel.getRefresh(); }, 0},
        {"a value offered", [&] { panel.setColumnValue(10); }, [&] { return panel.getColumnValue(); }, 10},
        {"a value out of range", [&] { panel.setColumnValue(11); }, [&] { return panel.getColumnValue(); }, 0},
        {"a negative value", [&] { panel.setColumnValue(-1); }, [&] { return panel.getColumnValue(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(c.get(), c.want);
    }
    // The colours are numbered from 1 to 3; number 4 gives an invalid colour rather than a
    // default.
    EXPECT_FALSE(panel.getColorSetting(4).isValid());
}

} // namespace
