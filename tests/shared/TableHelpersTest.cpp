// The list editors' tables: their keys, type-ahead, sorting, stripes and row
// drags, on a virtual clock.

#include "DeletableTableView.h"
#include "RowIndexDrag.h"
#include "RowOrder.h"
#include "SimpleSource.h"
#include "SortingDelegate.h"

#include "TestSupport.h"

#include "input/FakeKeyRepeatSettings.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An invalid age adds no key at all, so such a row has no age rather than an empty one.
QVariantMap row(const QString& name, const QVariant& age = {})
{
    QVariantMap values{{u"name"_s, name}};
    if (age.isValid())
        values.insert(u"age"_s, age);
    return values;
}

// A table of names and ages, sorted by the header the user clicks.
struct Table {
    explicit Table(const QStringList& names = {u"Anna"_s, u"Bert"_s, u"Carl"_s})
    {
        QList<QVariantMap> values;
        for (const QString& name : names)
            values << row(name);
        rows.setRows(values);
        view.setModel(&rows);
        // The same object is both model and data source. A case can therefore take the data source
        // away and still read the rows through the model.
        view.setDataSource(&rows);
        view.setTypeaheadDisplay(&display);
        view.resize(300, 400);
        view.show();
    }

    // Reads column 0 from the model from top to bottom, so it shows the order the rows are really
    // in after a sort, deletion or drag.
    QStringList names() const
    {
        QStringList shown;
        for (int r = 0; r < rows.rowCount(); ++r)
            shown << rows.data(rows.index(r, 0)).toString();
        return shown;
    }
    // Replaces the selection through the selection model, which leaves the current index where it
    // was. An empty list just clears the selection.
    void select(const QList<int>& selected)
    {
        view.clearSelection();
        for (const int r : selected)
            view.selectionModel()->select(rows.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Sends a real mouse click to the header's viewport, so the header's own signals drive the
    // sort. sortByColumn() is the direct way for cases that do not test the header.
    void clickHeader(int column)
    {
        QHeaderView* header = view.horizontalHeader();
        const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    // Members are built from top to bottom: sound takes clock, view takes the three services, and
    // sorting takes view and rows. Another order would hand a constructor an object that is not
    // built yet.
    tovana::VirtualClock clock{utc(2024, 3, 5, 14, 7, 9)};
    tovana::FakeKeyRepeatSettings keyRepeat;
    tovana::RecordingSoundService sound{clock};
    // The order of the keys sets the column numbers: column 0 is the name and column 1 the age.
    SimpleSource rows{{u"name"_s, u"age"_s}};
    DeletableTableView view{TableServices{clock, keyRepeat, sound}};
    SortingDelegate sorting{view, rows};
    QLabel display;
};

// act drives the table and check looks at the outcome on the same table. The lambdas capture
// nothing, so everything they need must come through the Table passed in.
struct EdgeCase {
    const char* label;
    QStringList names;
    std::function<void(Table&)> act;
    std::function<void(Table&)> check;
};

const EdgeCase edgeCases[] = {
    {"Down on the last row beeps and keeps the selection", {u"Anna"_s, u"Bert"_s, u"Carl"_s},
     [](Table& t) {
         t.select({2});
         QTest::keyClick(&t.view, Qt::Key_Down);
     },
     [](Table& t) {
         EXPECT_EQ(t.view.selectedRows(), QList<int>{2});
         EXPECT_EQ(t.sound.beeps().size(), 1);
     }},
    {"Up on the first row beeps too", {u"Anna"_s, u"Bert"_s},
     [](Table& t) {
         t.select({0});
         QTest::keyClick(&t.view, Qt::Key_Up);
     },
     [](Table& t) {
         EXPECT_EQ(t.view.selectedRows(), QList<int>{0});
         EXPECT_EQ(t.sound.beeps().size(), 1);
     }},
    {"Up with no selection does nothing", {u"Anna"_s, u"Bert"_s},
     [](Table& t) { QTest::keyClick(&t.view, Qt::Key_Up); },
     [](Table& t) {
         EXPECT_TRUE(t.view.selectedRows().isEmpty());
         EXPECT_TRUE(t.sound.beeps().isEmpty());
     }},
    {"Down selects the next row alone, whatever is held", {u"Anna"_s, u"Bert"_s, u"Carl"_s},
     [](Table& t) {
         // With rows 0 and 1 selected the next row is 2, counted from the last selected one. Shift
         // would normally extend a selection, so a result of {0, 1, 2} fails here.
         t.select({0, 1});
         QTest::keyClick(&t.view, Qt::Key_Down, Qt::ShiftModifier);
     },
     [](Table& t) { EXPECT_EQ(t.view.selectedRows(), QList<int>{2}); }},
    {"Delete with no selection does nothing", {u"Anna"_s, u"Bert"_s},
     [](Table& t) { QTest::keyClick(&t.view, Qt::Key_Delete); },
     [](Table& t) { EXPECT_EQ(t.names(), (QStringList{u"Anna"_s, u"Bert"_s})); }},
    {"Delete without a data source does nothing", {u"Anna"_s, u"Bert"_s},
     [](Table& t) {
         t.view.setDataSource(nullptr);
         t.select({0});
         QTest::keyClick(&t.view, Qt::Key_Delete);
     },
     [](Table& t) { EXPECT_EQ(t.names(), (QStringList{u"Anna"_s, u"Bert"_s})); }},
    {"Backspace deletes the selected row", {u"Anna"_s, u"Bert"_s},
     [](Table& t) {
         t.select({0});
         QTest::keyClick(&t.view, Qt::Key_Backspace);
     },
     [](Table& t) { EXPECT_EQ(t.names(), QStringList{u"Bert"_s}); }},
    {"deleting rows 1 and 3 of five keeps 0, 2 and 4 in order and selects nothing",
     {u"r0"_s, u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s},
     [](Table& t) {
         // The rows are deliberately not adjacent. Removing row 1 first moves r3 to index 2, so a
         // second removal at the old index 3 would take r4 instead.
         t.select({1, 3});
         QTest::keyClick(&t.view, Qt::Key_Delete);
     },
     [](Table& t) {
         EXPECT_EQ(t.names(), (QStringList{u"r0"_s, u"r2"_s, u"r4"_s}));
         EXPECT_TRUE(t.view.selectedRows().isEmpty());
     }},
    {"typing b in names sorted ascending selects Bert", {u"Carl"_s, u"Anna"_s, u"Bert"_s},
     [](Table& t) {
         // Type-ahead selects only once a sort has been made, as a later case shows. The sort also
         // moves Bert from row 2 to row 1, which is the row expected below.
         t.sorting.sortByColumn(0);
         QTest::keyClicks(&t.view, u"b"_s);
     },
     [](Table& t) {
         EXPECT_EQ(t.names(), (QStringList{u"Anna"_s, u"Bert"_s, u"Carl"_s}));
         EXPECT_EQ(t.view.selectedRows(), QList<int>{1});
         EXPECT_EQ(t.display.text(), u"b"_s);
     }},
    {"typing z selects the last row", {u"Anna"_s, u"Bert"_s, u"Carl"_s},
     [](Table& t) {
         t.sorting.sortByColumn(0);
         // No name begins with z or comes after it, so the search falls back to the last row
         // instead of leaving the selection empty.
         QTest::keyClicks(&t.view, u"z"_s);
     },
     [](Table& t) { EXPECT_EQ(t.view.selectedRows(), QList<int>{2}); }},
    {"what is typed adds up until the pause", {u"Bea"_s, u"Bert"_s, u"Carl"_s},
     [](Table& t) {
         t.sorting.sortByColumn(0);
         // Both "b" and "be" fit Bea in row 0 as well, and only the whole "ber" singles out Bert
         // in row 1. The virtual clock stands still between keys, so the pause cannot run out.
         QTest::keyClicks(&t.view, u"ber"_s);
     },
     [](Table& t) {
         EXPECT_EQ(t.view.selectedRows(), QList<int>{1});
         EXPECT_EQ(t.view.typedText(), u"ber"_s);
     }},
    {"typing before any sort selects nothing", {u"Anna"_s, u"Bert"_s},
     [](Table& t) { QTest::keyClicks(&t.view, u"b"_s); },
     [](Table& t) { EXPECT_TRUE(t.view.selectedRows().isEmpty()); }},
    {"a header clicked twice sorts ascending, then descending, keeping the selection",
     {u"Bert"_s, u"Carl"_s, u"Anna"_s},
     [](Table& t) {
         // Bert starts in row 0, moves to row 1 when sorted ascending, and is in row 1 again when
         // sorted descending, being the middle name of three.
         t.select({0});
         t.clickHeader(0);
         // The state between the two clicks has to be checked here, since check sees only the
         // final one.
         EXPECT_EQ(t.names(), (QStringList{u"Anna"_s, u"Bert"_s, u"Carl"_s}));
         EXPECT_EQ(t.view.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
         EXPECT_EQ(t.view.selectedRows(), QList<int>{1});
         t.clickHeader(0);
     },
     [](Table& t) {
         EXPECT_EQ(t.names(), (QStringList{u"Carl"_s, u"Bert"_s, u"Anna"_s}));
         EXPECT_EQ(t.view.horizontalHeader()->sortIndicatorSection(), 0);
         EXPECT_EQ(t.view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
         EXPECT_EQ(t.view.selectedRows(), QList<int>{1});
         // A widget has focus only while its window is active, which a test platform may not
         // grant, so focus is demanded only in an active window.
         EXPECT_TRUE(t.view.hasFocus() || !t.view.isActiveWindow());
     }},
    {"another header sorts ascending again", {u"Anna"_s, u"Bert"_s},
     [](Table& t) {
         // Two sorts leave the name column descending. Only from there does the click on the age
         // column show that the direction starts afresh instead of being carried over.
         t.sorting.sortByColumn(0);
         t.sorting.sortByColumn(0);
         t.clickHeader(1);
     },
     [](Table& t) {
         EXPECT_EQ(t.sorting.sortingKey(), u"age"_s);
         EXPECT_FALSE(t.sorting.sortsDescending());
         EXPECT_EQ(t.view.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
     }},
    {"the first sort comes by itself once the table is set up", {u"Carl"_s, u"Anna"_s},
     [](Table& t) {
         t.sorting.awakeFromNib();
         // The first sort may wait for the event loop, so pending events are run before the names
         // are read.
         QCoreApplication::processEvents();
     },
     [](Table& t) { EXPECT_EQ(t.names(), (QStringList{u"Anna"_s, u"Carl"_s})); }},
    {"Add selects and edits a new last row", {u"Anna"_s},
     [](Table& t) { t.sorting.doAdd(); },
     [](Table& t) {
         EXPECT_EQ(t.rows.rowCount(), 2);
         EXPECT_EQ(t.view.selectedRows(), QList<int>{1});
         EXPECT_EQ(t.view.currentIndex(), t.rows.index(1, 0));
         // Item views make their cell editors children of the viewport, so an open editor can be
         // found there without knowing the delegate.
         const auto* editor = t.view.viewport()->findChild<QLineEdit*>();
         ASSERT_NE(editor, nullptr) << "no cell is being edited";
         EXPECT_TRUE(editor->isVisible());
     }},
};

TEST(TableHelpers, EdgeCases)
{
    for (const EdgeCase& c : edgeCases) {
        SCOPED_TRACE(c.label);
        // A new table for each case keeps selection, sort direction, beeps and typed text from
        // leaking into the next.
        Table table(c.names);
        c.act(table);
        c.check(table);
    }
}

// The pause after the last key is as long as the desktop lets a key wait
// before it repeats, in the keyboard's ticks of 15 ms, thirty to the second.
TEST(TableHelpers, TheTypedTextClearsAfterThePause)
{
    const struct {
        const char* label;
        // The delay divided by 15 ms gives the ticks, and ticks divided by 30 give the seconds:
        // 660 ms is 44 ticks, or 1467 ms. 1800 ms is 120 ticks, which would be four seconds but is
        // held to two. No delay and a delay of 0 both count as 35 ticks.
        std::optional<std::chrono::milliseconds> repeatDelay;
        std::chrono::milliseconds pause;
    } cases[] = {
        {"15 ticks", 225ms, 500ms},
        {"no delay: 35 ticks", std::nullopt, 1167ms},
        {"a delay of 0: 35 ticks", 0ms, 1167ms},
        {"the desktop's usual 660 ms: 44 ticks", 660ms, 1467ms},
        {"120 ticks: at most two seconds", 1800ms, 2000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The calculation is checked by itself first, then the same pause is measured through a
        // table, so a failure shows which of the two is off.
        EXPECT_EQ(TypeaheadTableView::clearDelay(c.repeatDelay), c.pause);
        Table table;
        table.keyRepeat.set(c.repeatDelay);
        table.sorting.sortByColumn(0);
        QTest::keyClicks(&table.view, u"b"_s);
        table.clock.advance(c.pause - 1ms);
        // Another key starts the pause afresh.
        QTest::keyClicks(&table.view, u"e"_s);
        // With a pause of 500 ms this is 998 ms after the first key but only 499 ms after the
        // second. The text survives only if the second key restarted the wait.
        table.clock.advance(c.pause - 1ms);
        EXPECT_EQ(table.view.typedText(), u"be"_s);
        EXPECT_EQ(table.display.text(), u"be"_s);
        // The last millisecond reaches the pause exactly, and the text must be gone at that
        // moment, not one step later.
        table.clock.advance(1ms);
        EXPECT_TRUE(table.view.typedText().isEmpty());
        EXPECT_TRUE(table.display.text().isEmpty());
    }
}

// Stripes stop at the last row; the grid has vertical lines only.
TEST(TableHelpers, RowsAreStripedAndColumnsRuled)
{
    Table table;
    table.view.setColumnWidth(0, 120);
    // No row is current, so none is drawn as the focused one.
    table.view.setCurrentIndex(QModelIndex());
    QCoreApplication::processEvents();
    // The picture is read with widget coordinates, which match its pixels at a device pixel ratio
    // of 1.
    const QImage picture = table.view.viewport()->grab().toImage();
    const int pitch = table.view.rowHeight(0);
    // This x must lie inside the 120 pixel column, clear of the line at its right edge and beyond
    // the short names, since a pixel of lettering would not have the stripe's colour.
    const int x = 40;
    const auto at = [&](int y) { return picture.pixel(x, y); };
    const QRgb tint = DeletableTableView::evenRowColour().rgb();
    const QRgb white = DeletableTableView::oddRowColour().rgb();
    EXPECT_EQ(tint, qRgb(237, 243, 254));
    EXPECT_EQ(at(pitch / 2), tint);
    EXPECT_EQ(at(pitch + pitch / 2), white);
    EXPECT_EQ(at(2 * pitch + pitch / 2), tint);
    // Where a fifth row would be, the view's own ground shows.
    EXPECT_EQ(at(4 * pitch + pitch / 2), table.view.viewport()->palette().color(QPalette::Base).rgb());
    // A vertical line at the column's edge, down the whole view; none between rows.
    const int edge = table.view.columnViewportPosition(0) + table.view.columnWidth(0) - 1;
    EXPECT_EQ(picture.pixel(edge, pitch / 2), QColor(Qt::lightGray).rgb());
    EXPECT_EQ(picture.pixel(edge, 6 * pitch), QColor(Qt::lightGray).rgb());
    // A horizontal grid line would be drawn on the bottom pixel row of a table row, so finding the
    // stripe's colour there shows there is none.
    EXPECT_EQ(at(pitch - 1), tint);
}

TEST(RowIndexDrag, OneRowGoesBetweenRowsButNotWhereItIs)
{
    const struct {
        int source;
        // proposed counts the gaps between rows: with four rows, 0 is above the first and 4 below
        // the last. The gaps source and source + 1 both leave the row where it is. Moving 0 to gap
        // 2 puts "a" between "b" and "c", so it ends at index 1.
        int proposed;
        bool accepted;
        QStringList after;
    } cases[] = {
        {0, 0, false, {}},   // onto its own place
        {0, 1, false, {}},   // just below itself
        {0, 2, true, {u"b"_s, u"a"_s, u"c"_s, u"d"_s}},
        {0, 4, true, {u"b"_s, u"c"_s, u"d"_s, u"a"_s}},
        {3, 0, true, {u"d"_s, u"a"_s, u"b"_s, u"c"_s}},
        {2, 1, true, {u"a"_s, u"c"_s, u"b"_s, u"d"_s}},
        {2, 5, false, {}},   // past the end
        {-1, 2, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(u"%1 -> %2"_s).arg(c.source).arg(c.proposed).toStdString());
        EXPECT_EQ(RowIndexDrag::acceptsDrop(c.source, c.proposed, 4), c.accepted);
        Table table({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        // The move is tried for refused drops too, so moveRowInTableView() must itself leave the
        // rows alone and not count on the caller having asked acceptsDrop().
        table.rows.moveRowInTableView(table.view, c.source, c.proposed);
        EXPECT_EQ(table.names(), (c.accepted ? c.after : QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    }
}

TEST(RowIndexDrag, CarriesTheRowAsAPrivateNumber)
{
    // The caller owns the mime data, so the test holds it in a unique_ptr.
    const std::unique_ptr<QMimeData> data(RowIndexDrag::mimeDataFor(7));
    EXPECT_EQ(data->formats(), QStringList{RowIndexDrag::mimeType});
    EXPECT_EQ(data->data(RowIndexDrag::mimeType).size(), 4);
    EXPECT_EQ(RowIndexDrag::rowOf(data.get()), 7);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(u"/tmp/a"_s)});
    EXPECT_EQ(RowIndexDrag::rowOf(&files), std::nullopt);
    QMimeData damaged;
    // Five bytes under the right type: the payload has to be exactly the four bytes checked above,
    // or no row is read from it.
    damaged.setData(RowIndexDrag::mimeType, "12345");
    EXPECT_EQ(RowIndexDrag::rowOf(&damaged), std::nullopt);
}

// The upper part of a row means the gap above it and the lower part the gap below. With rows 24
// pixels high, y = 6 gives 0, y = 22 gives 1 and y = 30 gives 1. Far below the last row the answer
// is the row count, 3.
TEST(RowIndexDrag, ADropLandsBeforeTheNearestRow)
{
    Table table({u"a"_s, u"b"_s, u"c"_s});
    const int pitch = table.view.rowHeight(0);
    EXPECT_EQ(table.view.proposedDropRow({10, pitch / 4}), 0);
    EXPECT_EQ(table.view.proposedDropRow({10, pitch - 2}), 1);
    EXPECT_EQ(table.view.proposedDropRow({10, pitch + pitch / 4}), 1);
    EXPECT_EQ(table.view.proposedDropRow({10, 10 * pitch}), 3);
}

// Values of every kind in one column: a column the user may well build up,
// sorted by the same rules as the locations table.
const QList<QVariant> mixedValues{9,  10,   u"1a"_s, u"9"_s, u"A"_s, u"a"_s, QVariant(), qQNaN(),
                                  2.5, true, u"b"_s,  -3,     u""_s,  QDateTime(utc(2024, 1, 1, 0, 0))};

// An invalid value becomes a row without the key, which is how a missing cell reaches the
// comparison.
QVariantMap cell(const QVariant& value)
{
    return value.isValid() ? QVariantMap{{u"v"_s, value}} : QVariantMap{};
}

// Tries each triple of the 14 mixed values, 2744 in each mode, against the rules a sort relies on:
// nothing precedes itself, no two values precede each other, and both "before" and "same" carry
// over from one pair to the next.
TEST(RowOrder, DictionaryRowsOrderStrictlyAndWeakly)
{
    for (const bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "numbers as texts" : "numbers as numbers");
        const RowSortContext context{u"v"_s, false, asText};
        auto less = [&](const QVariant& a, const QVariant& b) { return ORDER_BY_CONTEXT(cell(a), cell(b), context) < 0; };
        // Same means that neither comes first, not that the values are equal: "a" and "A" are the
        // same here.
        auto same = [&](const QVariant& a, const QVariant& b) { return !less(a, b) && !less(b, a); };
        for (const QVariant& a : mixedValues) {
            EXPECT_FALSE(less(a, a));
            for (const QVariant& b : mixedValues) {
                if (less(a, b)) {
                    EXPECT_FALSE(less(b, a));
                }
                for (const QVariant& d : mixedValues) {
                    if (less(a, b) && less(b, d)) {
                        EXPECT_TRUE(less(a, d));
                    }
                    // This is the rule NaN breaks under plain number comparison: it would be the
                    // same as 9 and the same as 10, although 9 comes before 10.
                    if (same(a, b) && same(b, d)) {
                        EXPECT_TRUE(same(a, d));
                    }
                }
            }
        }
    }
}

// Sorted once and sorted again the rows stand the same, and whatever order
// they started in they end in one order, but for rows that compare the same
// ("a" and "A"), which keep theirs. Sorting with an order that is not a strict
// weak one is undefined behaviour: shared_row_order_sanitized_tests runs this
// under the address and undefined-behaviour sanitizers too.
TEST(RowOrder, AMixedColumnSortsToOneOrderWhateverItStartedFrom)
{
    QList<QVariantMap> forwards;
    for (const QVariant& value : mixedValues)
        forwards << cell(value);
    const QList<QVariantMap> backwards(forwards.crbegin(), forwards.crend());
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        // ORDER_BY_CONTEXT has to be told to compare numbers as texts, as suits this mixed column.
        // sortedRowOrder() gets only the key and direction and settles that from the rows.
        const RowSortContext context{u"v"_s, descending, true};
        const auto sorted = [&](const QList<QVariantMap>& rows) {
            QList<QVariantMap> result;
            // The result lists old row indexes in their new order, so each one is looked up in the
            // rows that were passed in.
            for (const qsizetype index : sortedRowOrder(rows, {u"v"_s, descending}))
                result << rows.at(index);
            return result;
        };
        const auto texts = [](const QList<QVariantMap>& rows) {
            QStringList shown;
            // Folding case hides the one permitted difference, "a" and "A" changing places when
            // the start is reversed. A missing value shows as "(none)" to keep it apart from the
            // empty text.
            for (const QVariantMap& r : rows)
                shown << r.value(u"v"_s, u"(none)"_s).toString().toCaseFolded();
            return shown;
        };
        const QList<QVariantMap> once = sorted(forwards);
        EXPECT_TRUE(std::is_sorted(once.cbegin(), once.cend(), [&](const QVariantMap& a, const QVariantMap& b) {
            return ORDER_BY_CONTEXT(a, b, context) < 0;
        }));
        // Comparing the rows themselves, not their folded texts, also shows that rows which
        // compare the same keep their order.
        EXPECT_EQ(sorted(once), once);
        EXPECT_EQ(texts(sorted(backwards)), texts(once));
    }
    // In a mixed column numbers meet texts as texts: 10 before 9.
    const QList<qsizetype> order = sortedRowOrder({cell(9), cell(10), cell(u"x"_s)}, {u"v"_s, false});
    // As texts "10" comes before "9" because "1" comes before "9", and "x" follows both, so the
    // old indexes read 1, 0, 2.
    EXPECT_EQ(order, (QList<qsizetype>{1, 0, 2}));
    // Two numbers alone compare as numbers.
    EXPECT_EQ(sortedRowOrder({cell(10), cell(9)}, {u"v"_s, false}), (QList<qsizetype>{1, 0}));
}

TEST(RowOrder, TheTableSortsItsRowsInPlaceAndKeepsTheSelectionOnItsRow)
{
    Table table({u"Carl"_s, u"Anna"_s, u"Bert"_s});
    QList<QVariantMap> values;
    for (const QVariant& value : mixedValues)
        values << QVariantMap{{u"name"_s, value}};
    table.rows.setRows(values);
    table.select({2});
    // Row 2 holds "1a", which occurs once in the column, so its value is enough to recognise the
    // row after sorting.
    const QVariant selected = table.rows.data(table.rows.index(2, 0));
    table.sorting.sortByColumn(0);
    const QStringList once = table.names();
    // The second sort turns the column descending and the third ascending again, so the names must
    // match those after the first.
    table.sorting.sortByColumn(0);
    table.sorting.sortByColumn(0);
    EXPECT_EQ(table.names(), once);
    // The size is asserted before constFirst(), which must not be called on an empty list.
    ASSERT_EQ(table.view.selectedRows().size(), 1);
    EXPECT_EQ(table.rows.data(table.rows.index(table.view.selectedRows().constFirst(), 0)), selected);
}

} // namespace
