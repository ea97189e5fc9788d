// The to-do extra and its window on fakes, offscreen: what the outline,
// the drawer, the menus, the fades and printing do to the list and its file.
#include "ToDoWindowFixture.h"

#include "PrivateBus.h"

#include "ToDoCalendarActions.h"
#include "ToDoColumns.h"
#include "ToDoDrawer.h"
#include "kelDragFileTextField.h"
#include "myCalView.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the user leaving a field. sendEvent delivers at once, so whatever the field does
// on losing focus has happened when this returns, without the focus really moving.
void commit(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

class ToDoWindow : public ToDoWindowFixture {
protected:
    void SetUp() override
    {
        // The list must be the current file before the window is shown, because the first showing
        // is what loads it.
        listPath = useList();
        makeExtra();
        showWindow();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on four
        // items: the plumber, the bulbs, the train and the plants, in that order.
        ASSERT_EQ(names().size(), 4) << log.lines().join(u"\n"_s).toStdString();
    }
    QString listPath;
};

TEST_F(ToDoWindow, TypingAndMovingInTheOutlineNeverWritesTheFileButAnEditDoes)
{
    const QByteArray before = fileBytes(listPath);
    select(u"Buy light bulbs"_s);
    outline().setFocus();
    // Qt's item views normally search by typed letters, which would jump to "Water the plants".
    // The Down key then moves from the bulbs to the next row, the train, which shows that the
    // letters left the selection alone.
    QTest::keyClicks(&outline(), u"water"_s);
    QTest::keyClick(&outline(), Qt::Key_Down);
    QTest::keyClick(&outline(), Qt::Key_Space);
    EXPECT_EQ(outline().selectedItem(), node(u"Book the train"_s)) << "letters neither search nor select";
    // An open cell editor is a child of the viewport, so a focused widget with that parent would
    // mean that typing had begun an edit.
    EXPECT_FALSE(QApplication::focusWidget() && QApplication::focusWidget()->parentWidget() == outline().viewport())
        << "typing starts no edit";
    EXPECT_EQ(fileBytes(listPath), before);
    EXPECT_FALSE(document().dirty());

    const QModelIndex name = model().indexFor(node(u"Book the train"_s).get(), model().columnOf(ToDoColumn::name));
    // Goes through the model with the edit role, the way a cell editor hands over its text. The
    // change is on disk when setData returns, so the document is clean again.
    ASSERT_TRUE(model().setData(name, u"Book the night train"_s, Qt::EditRole));
    EXPECT_TRUE(fileBytes(listPath).contains("SUMMARY:Book the night train"));
    EXPECT_FALSE(document().dirty()) << "written at once";
}

TEST_F(ToDoWindow, ArrowsBeepAtEitherEndAndDoNothingWithoutASelection)
{
    // With no selection the key has no row to start from, and not even a beep follows.
    QTest::keyClick(&outline(), Qt::Key_Up);
    EXPECT_TRUE(sound.beeps().isEmpty());
    select(u"Call the plumber"_s);
    QTest::keyClick(&outline(), Qt::Key_Up);
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_EQ(outline().selectedItem(), node(u"Call the plumber"_s));
    select(u"Water the plants"_s);
    QTest::keyClick(&outline(), Qt::Key_Down);
    // The recorder's count adds up over the test: one beep from the top row and one from the
    // bottom.
    EXPECT_EQ(sound.beeps().size(), 2);
}

TEST_F(ToDoWindow, TheDefaultBitsShowTheDoneBoxThenNameAndPriorityWithHeaders)
{
    EXPECT_EQ(model().columns(), (QStringList{u"IsCompletedColumn"_s, u"NameColumn"_s, u"PRIORITY"_s}));
    EXPECT_FALSE(outline().isHeaderHidden());
    // Each call flips one column. 10 is switched on, 12 is switched on, then 10 is switched off
    // again, which leaves the status column last; the fourth call brings the address column back
    // behind it.
    controller().HideShowColumns(10);
    controller().HideShowColumns(12);
    controller().HideShowColumns(10);
    EXPECT_EQ(model().columns().constLast(), u"STATUS"_s);
    controller().HideShowColumns(10);
    EXPECT_EQ(model().columns(), (QStringList{u"IsCompletedColumn"_s, u"NameColumn"_s, u"PRIORITY"_s,
                                              u"STATUS"_s, u"URL"_s}));
    // The choice is kept as bits added to the default: 0xD00 with 0x4000 and 0x80 makes 0x4D80.
    EXPECT_EQ(suite.integer(ToDoPrefs::flagKey), 0xD00 | 0x4000 | 0x80);
    const QModelIndex status = model().indexFor(node(u"Book the train"_s).get(), model().columnOf(u"STATUS"_s));
    EXPECT_EQ(status.data().toString(), u"IN-PROCESS"_s);
    const QModelIndex name = model().indexFor(node(u"Call the plumber"_s).get(), model().columnOf(u"NameColumn"_s));
    EXPECT_EQ(name.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

// Checks the way out and the way in: stored priorities are shown as one of four words, and a
// choice made in the column is turned back into a number for the file.
TEST_F(ToDoWindow, ThePriorityColumnShowsTheBandOfAnyStoredValue)
{
    const struct {
        const char* item;
        const char* shown;
    } cases[] = {{"Call the plumber", "High"}, {"Buy light bulbs", "Low"}, {"Book the train", "Medium"},
                 {"Water the plants", "None"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QModelIndex priority =
            model().indexFor(node(QString::fromUtf8(c.item)).get(), model().columnOf(ToDoColumn::priority));
        EXPECT_EQ(priority.data().toString(), QString::fromUtf8(c.shown));
    }
    // Choosing "Medium" in the column stores its tag.
    const QModelIndex bulbs = model().indexFor(node(u"Buy light bulbs"_s).get(), model().columnOf(ToDoColumn::priority));
    // 2 is the value of the choice, not the priority itself: the file receives 5, and the item
    // moves from "Low" to "Medium".
    ASSERT_TRUE(model().setData(bulbs, 2, Qt::EditRole));
    EXPECT_TRUE(fileBytes(listPath).contains("PRIORITY:5"));
}

TEST_F(ToDoWindow, EvenRowsAreTintedAndOddRowsWhite)
{
    controller().window()->resize(660, 560);
    const QImage shot = outline().viewport()->grab().toImage();
    const int height = outline().visualRect(model().index(0, 0)).height();
    // A row without height has nothing to sample, and the colour checks below would then read the
    // wrong pixels.
    ASSERT_GT(height, 0);
    const int x = outline().viewport()->width() / 2;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = model().index(row, 0);
        // The row's top edge, clear of the selection and the text.
        const QColor colour = shot.pixelColor(x, outline().visualRect(index).top() + 1);
        // Row numbers start at 0, so the first and third rows carry the stripe. rgb() compares
        // plain channel values and ignores how each QColor stores its colour.
        EXPECT_EQ(colour.rgb(), row % 2 == 0 ? DeletableOutlineView::stripe.rgb() : QColor(Qt::white).rgb());
    }
}

TEST_F(ToDoWindow, AHeaderClickSortsOnceAndLaterItemsStayWhereTheyAreAdded)
{
    QHeaderView* header = outline().header();
    const int section = model().columnOf(ToDoColumn::priority);
    // A header takes its mouse events on its viewport. The click lands five pixels inside the
    // section and halfway down.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    EXPECT_EQ(model().sortCount(), 1) << "one sort per click";
    // The order is High, Medium, Low, None. In the list as loaded the bulbs stood before the
    // train, so those two change places.
    EXPECT_EQ(names(), (QStringList{u"Call the plumber"_s, u"Book the train"_s, u"Buy light bulbs"_s,
                                    u"Water the plants"_s}));
    QMenu* sortMenu = nullptr;
    for (QAction* action : controller().PrefsMenu()->actions())
        if (action->menu() && action->text() == u"Sort"_s)
            sortMenu = action->menu();
    ASSERT_TRUE(sortMenu);
    controller().validateMenu(*sortMenu);
    // The menu is validated first so that its ticks are current. The entry whose data is 2 must be
    // ticked and all others must not.
    for (QAction* action : sortMenu->actions())
        EXPECT_EQ(action->isChecked(), action->data().toInt() == 2) << action->text().toStdString();

    select(u"Call the plumber"_s);
    // The new item goes right behind the selected one, from row 0 to row 1, and stays there
    // because the click sorted the list once and left no lasting order behind.
    controller().addLeaf();
    EXPECT_EQ(names().value(1), u"New To do"_s);
    EXPECT_EQ(document().sortType(), 0) << "the sort does not stand";
    EXPECT_TRUE(fileBytes(listPath).contains("SUMMARY:New To do"));
}

TEST_F(ToDoWindow, PastesAndDropsAreWrittenLikeEdits)
{
    // This is the text the fake clipboard hands out on a paste. With the last item selected, the
    // new one ends up last.
    fakes.clipboard.held = u"Fix the gate"_s;
    select(u"Water the plants"_s);
    controller().paste();
    EXPECT_EQ(names().constLast(), u"Fix the gate"_s);
    EXPECT_TRUE(fileBytes(listPath).contains("SUMMARY:Fix the gate"));

    // The first of the items dragged to the end.
    select(u"Call the plumber"_s);
    // mimeData gives its result to the caller, so the pointer is held here to free it.
    std::unique_ptr<QMimeData> drag(model().mimeData({model().indexFor(node(u"Call the plumber"_s).get())}));
    ASSERT_TRUE(drag);
    // The row is a place between items. With five items, 5 means behind the last one, counted
    // while the dragged item is still in its old place.
    ASSERT_TRUE(model().dropMimeData(drag.get(), Qt::MoveAction, int(root().numberOfChildren()), 0, {}));
    EXPECT_EQ(names().constLast(), u"Call the plumber"_s);
    const QByteArray written = fileBytes(listPath);
    // Comparing positions in the file shows that the new order was written and not just displayed.
    EXPECT_LT(written.indexOf("SUMMARY:Fix the gate"), written.indexOf("SUMMARY:Call the plumber"));

    fakes.clipboard.held.clear();
    controller().paste();
    // The count of one also shows that the earlier paste and the drop made no sound.
    EXPECT_EQ(sound.beeps().size(), 1) << "nothing to paste";
}

TEST_F(ToDoWindow, CopyingAndPastingAddsAnItemNamedWithTheListText)
{
    select(u"Buy light bulbs"_s);
    outline().setFocus();
    // The shortcut copies and pastes in one go. The result is no twin of the item but a new one
    // whose name is the clipboard text, brackets and quotes included, placed right behind the
    // selected row 1.
    QTest::keyClick(&outline(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(names().size(), 5);
    EXPECT_EQ(names().at(2), u"(\n    \"{Buy light bulbs}\"\n)"_s);
    EXPECT_EQ(fakes.clipboard.texts, QStringList{names().at(2)});

    // With a text field focused Ctrl-D is the field's, which has no duplicate.
    controller().toggleDrawer();
    controller().drawer()->oURL()->setFocus();
    // The same keys go to a text field this time, and the list keeps its five items.
    QTest::keyClick(controller().drawer()->oURL(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(names().size(), 5);
}

TEST_F(ToDoWindow, DeleteAsksAndCutDoesNot)
{
    select(u"Water the plants"_s);
    // The key just opens the question. The item stays in the list until the alert is answered, so
    // the count is checked before and after.
    QTest::keyClick(&outline(), Qt::Key_Delete);
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open().constFirst().alert.title, u"Delete selected item(s)"_s);
    EXPECT_EQ(alerts.open().constFirst().alert.message, u"1 items"_s);
    EXPECT_EQ(names().size(), 4);
    alerts.answer(tovana::AlertPanel::Answer::First);
    EXPECT_EQ(names().size(), 3);
    EXPECT_FALSE(fileBytes(listPath).contains("Water the plants"));

    select(u"Call the plumber"_s);
    // Cutting removes the item without a question, since its text goes to the clipboard first of
    // all checks below.
    controller().cut();
    EXPECT_TRUE(alerts.open().isEmpty());
    EXPECT_EQ(names().size(), 2);
    EXPECT_EQ(fakes.clipboard.texts.constLast(), u"(\n    \"{Call the plumber}\"\n)"_s);
}

TEST_F(ToDoWindow, TheDrawerShowsAndStoresTheSelectedItem)
{
    controller().toggleDrawer();
    ASSERT_TRUE(controller().drawerOpen());
    ToDoDrawer& drawer = *controller().drawer();
    select(u"Call the plumber"_s);
    EXPECT_EQ(drawer.oNotes()->toPlainText(), u"Leaking tap in the kitchen\nAsk for a quote"_s);
    // The priority menu counts upwards, and position 3 is the "High" that the outline shows for
    // this item.
    EXPECT_EQ(drawer.oPriority()->currentIndex(), 3);
    EXPECT_EQ(drawer.oURL()->text(), u"https://plumbers.example/contact"_s);

    drawer.oNotes()->setPlainText(u"Leaking tap\nCall before noon"_s);
    commit(drawer.oNotes());
    // The iCalendar format writes a line break inside a value as a backslash and an n, so the two
    // lines of the note stay one value.
    EXPECT_TRUE(fileBytes(listPath).contains("DESCRIPTION:Leaking tap\\nCall before noon"));

    // The completed status stamps the item and ticks its box.
    drawer.oStatus()->setCurrentIndex(ToDoFields::completedStatusItem);
    // Qt emits activated only for a choice made by the user. setCurrentIndex alone does not, so
    // the signal is sent by hand.
    emit drawer.oStatus()->activated(ToDoFields::completedStatusItem);
    EXPECT_TRUE(toDoData(node(u"Call the plumber"_s).get())->isCompleted());
    // The clock began at 09:00:00 UTC and showWindow moved it on by one second. The Z marks UTC;
    // Berlin time would read 10:00:01.
    EXPECT_TRUE(fileBytes(listPath).contains("COMPLETED:20240305T090001Z"));
    EXPECT_EQ(drawer.oDueDate()->text(), u"Completed: 2024-03-05 09:00:01 +0000"_s);

    // Nothing selected: the fields empty and disabled.
    outline().clearSelection();
    EXPECT_FALSE(drawer.oNotes()->isEnabled());
    EXPECT_TRUE(drawer.oNotes()->toPlainText().isEmpty());
}

// A drop changes the record in memory, and the file follows when another field is committed. Both
// states are checked, so a change in when the drop is saved will fail here.
TEST_F(ToDoWindow, AFileDroppedOnTheAddressFieldIsStoredAsAFileAddressWithTheNextWrite)
{
    controller().toggleDrawer();
    select(u"Water the plants"_s);
    const QByteArray before = fileBytes(listPath);
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(u"/home/ann/watering plan.txt"_s)});
    // The drop is handed straight to the field, so no real drag is needed. The button for opening
    // the address must become usable at once.
    ASSERT_TRUE(controller().drawer()->oURL()->performDragOperation(&drop));
    EXPECT_TRUE(controller().drawer()->launchButton()->isEnabled());
    EXPECT_EQ(fileBytes(listPath), before) << "a drop alone writes nothing";
    const ToDoItemRecord& record = *toDoData(node(u"Water the plants"_s).get())->details();
    // The record keeps the path with its space as it is, not percent-encoded, behind the
    // VALUE=URI: prefix.
    EXPECT_EQ(record.value(u"URL"), u"VALUE=URI:file://localhost/home/ann/watering plan.txt"_s);

    controller().drawer()->oNotes()->setPlainText(u"Twice a week"_s);
    commit(controller().drawer()->oNotes());
    // The commit came from the notes field, yet the address is in the file too, because the write
    // covers the whole record.
    EXPECT_TRUE(fileBytes(listPath).contains("file://localhost/home/ann/watering plan.txt"));
}

TEST_F(ToDoWindow, OpeningAnAddressFollowsTheDesktopsRules)
{
    controller().testURL(u"https://plumbers.example/contact"_s);
    controller().testURL(u"file://localhost/home/ann/quote.pdf"_s);
    controller().testURL(u"javascript:alert(1)"_s);
    using Kind = tovana::RecordingDesktopServices::Kind;
    // Three addresses give two requests. The web address is passed on unchanged, the file address
    // is reduced to its local path and opened as a file, and the javascript address leads to no
    // request.
    EXPECT_EQ(desktop.requests(), (QList<tovana::RecordingDesktopServices::Request>{
                                      {Kind::OpenAddress, u"https://plumbers.example/contact"_s},
                                      {Kind::Open, u"/home/ann/quote.pdf"_s}}));
}

TEST_F(ToDoWindow, AFadeOutEndsHiddenOnTheVirtualClock)
{
    ASSERT_TRUE(controller().window()->isVisible());
    EXPECT_NEAR(controller().window()->windowOpacity(), 0.85, 0.01);
    controller().fadeOutWindow();
    // The fade takes 30 steps of 15 ms. After 29 of them, at 435 ms, the window is still visible;
    // the last one, at 450 ms, hides it.
    clock.advance(std::chrono::milliseconds(15 * 29));
    EXPECT_TRUE(controller().window()->isVisible()) << "one step still to go";
    clock.advance(std::chrono::milliseconds(15));
    EXPECT_FALSE(controller().window()->isVisible());
    // Hiding puts the opacity back to its normal 0.85, so the window is not left transparent after
    // the fade.
    EXPECT_NEAR(controller().window()->windowOpacity(), 0.85, 0.01) << "ready for the next showing";
}

TEST_F(ToDoWindow, TheWindowsFrameIsKeptWhenItHidesAndComesBackWithTheNextExtra)
{
    controller().window()->setGeometry(120, 140, 600, 520);
    controller().fadeOutWindow();
    clock.advance(std::chrono::seconds(1));
    const std::optional<QString> kept = host.string(u"NSWindow Frame Tovana To Do"_s);
    ASSERT_TRUE(kept);
    // The stored text begins with x, y, width and height. The space at the end of the prefix makes
    // sure the height is exactly 520 and not just a number starting with those digits.
    EXPECT_TRUE(kept->startsWith(u"120 140 600 520 "_s)) << kept->toStdString();
    // The old extra is told to unload before the next one is made, as makeExtra builds the new one
    // while the old one still exists.
    extra->willUnload();
    makeExtra();
    // The frame is already back once the extra is built, before its window is shown.
    EXPECT_EQ(controller().window()->geometry(), QRect(120, 140, 600, 520));
}

TEST_F(ToDoWindow, ClosingWithUnsavedChangesSavesAndStaysOpen)
{
    // A write that failed (a folder where the file was) leaves the list changed.
    ASSERT_TRUE(QFile::remove(listPath));
    ASSERT_TRUE(QDir().mkdir(listPath));
    select(u"Water the plants"_s);
    controller().addLeaf();
    // The failed write reports itself through alerts. The loop answers whatever is open, including
    // an alert that an answer brings up.
    while (!alerts.open().isEmpty())
        alerts.answer(tovana::AlertPanel::Answer::First);
    ASSERT_TRUE(document().dirty());
    // With the folder gone the path is free again, so the save made by closing can succeed.
    ASSERT_TRUE(QDir().rmdir(listPath));
    // The first close spends itself on saving: the window stays and the list is clean. The second
    // close finds nothing to save and hides the window.
    controller().window()->close();
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(controller().window()->isVisible());
    EXPECT_FALSE(document().dirty());
    controller().window()->close();
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(controller().window()->isVisible());
}

TEST_F(ToDoWindow, TheDividerStaysWithinItsBoundsInAWindow500High)
{
    controller().window()->resize(660, 500);
    // Lets the pending layout run, so the divider is moved in a window that already has its new
    // size.
    QApplication::processEvents();
    // 40 and 110 lie below the lower bound of 120, 330 and 480 above the upper bound of 320. 200
    // lies between them, and the check after the loop shows that it is kept exactly.
    for (const int wanted : {40, 110, 200, 330, 480}) {
        SCOPED_TRACE(wanted);
        controller().moveDivider(wanted);
        EXPECT_GE(controller().dividerPosition(), 120);
        EXPECT_LE(controller().dividerPosition(), 320);
    }
    controller().moveDivider(200);
    EXPECT_EQ(controller().dividerPosition(), 200);
}

TEST_F(ToDoWindow, PrintingPaintsTheWindowAndAFailureBeeps)
{
    controller().printDocument();
    const QMarginsF margins = fakes.print.pageLayout().margins(QPageLayout::Point);
    // QMarginsF takes left, top, right and bottom, so the sides have 16 points and the top and
    // bottom 8.
    EXPECT_EQ(margins, QMarginsF(16, 8, 16, 8));
    // A print asks the service twice, and each needs its own answer. The page exists after both
    // have been accepted.
    fakes.print.answer(tovana::PrintService::Outcome::Accepted);
    fakes.print.answer(tovana::PrintService::Outcome::Accepted);
    ASSERT_EQ(fakes.print.pages.size(), 1);
    const QImage& page = fakes.print.pages.constFirst();
    int inked = 0;
    // Every fourth pixel in both directions is looked at, one in sixteen, which is plenty to tell
    // a painted page from a blank one.
    for (int y = 0; y < page.height(); y += 4)
        for (int x = 0; x < page.width(); x += 4)
            inked += page.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(inked, 100) << "the window's content is on the page";

    controller().printDocument();
    fakes.print.answer(tovana::PrintService::Outcome::Accepted);
    // Accepting the first step and failing the second reaches the error path, which beeps once and
    // leaves a line in the log.
    fakes.print.answer(tovana::PrintService::Outcome::Failed);
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_TRUE(log.containsPart(u"print failed"_s));
}

TEST_F(ToDoWindow, TheIconMenuChangesTheBarsIconOnlyForAnotherIcon)
{
    const QByteArray before = tovana::StoredFile::read(suite.filePath()).bytes;
    // Without a stored setting icon 1 is the current one, so choosing it is no change, and the
    // settings file must stay the same byte for byte.
    controller().switchICON(1);
    EXPECT_EQ(tovana::StoredFile::read(suite.filePath()).bytes, before) << "the ticked icon writes nothing";
    const QImage shown = extra->image();
    controller().switchICON(4);
    EXPECT_NE(extra->image(), shown);
    // The item's length in the bar follows the new picture, measured in device-independent units
    // so that the screen's scale plays no part.
    EXPECT_EQ(extra->length(), extra->image().deviceIndependentSize().width());
    EXPECT_EQ(suite.integer(ToDoPrefs::iconKey), 4);
    for (QAction* action : controller().iconMenu()->actions())
        EXPECT_EQ(action->isChecked(), action->data().toInt() == 4);
}

TEST_F(ToDoWindow, CalendarKeysAndOptionsMoveAndChangeThePane)
{
    myCalView& pane = *controller().calView();
    pane.SetCurDate(QDate(2024, 12, 10));
    // Right moves on by a month and keeps the day. Starting in December also shows that the year
    // is carried over.
    QTest::keyClick(controller().window(), Qt::Key_Right);
    EXPECT_EQ(pane.getCurDate(), QDate(2025, 1, 10));
    pane.SetCurDate(QDate(2024, 3, 10));
    QTest::keyClick(controller().window(), Qt::Key_Clear); // the keypad's 5 without Num Lock: Begin
    // From 10 March the key leads to 10 January, with day and year kept. The virtual clock stands
    // at 5 March, so this is no jump to today.
    EXPECT_EQ(pane.getCurDate(), QDate(2024, 1, 10));

    // The starting values are checked first, so the options below are known to have changed
    // something.
    EXPECT_EQ(pane.cntH(), 2);
    EXPECT_EQ(pane.firstDay(), 6);
    ToDoCalendarActions& calendar = controller().calendarActions();
    calendar.VeskPrefOptions(16);
    calendar.VeskPrefOptions(13);
    calendar.VeskPrefOptions(101);
    EXPECT_EQ(pane.cntH(), 1);
    EXPECT_EQ(pane.firstDay(), 0);
    // The picture option is stored under its own number, 101.
    EXPECT_EQ(suite.integer(ToDoPrefs::calendarPictureKey), 101);
}

TEST_F(ToDoWindow, TheCalendarProgramIsTheDesktopsDefaultOrABeep)
{
    controller().calendarActions().VeskPrefOptions(5);
    // The answer comes later, through the event loop, so the test waits in real time; advancing
    // the virtual clock would not deliver it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sound.beeps().isEmpty(); }, 2000));
    EXPECT_TRUE(desktop.requests().isEmpty());

    tovana::DesktopEntry entry;
    entry.id = u"org.example.Calendar.desktop"_s;
    entry.exec = u"example-calendar --today"_s;
    fakes.defaultApplications.answers.insert(u"text/calendar"_s, entry);
    controller().calendarActions().VeskPrefOptions(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.requests().isEmpty(); }, 2000));
    // The entry's command line is split: the first word is the program and the rest are its
    // arguments.
    EXPECT_EQ(desktop.requests().constFirst().path, u"example-calendar"_s);
    EXPECT_EQ(desktop.requests().constFirst().arguments, QStringList{u"--today"_s});
    // Two choices led to two lookups. The first result is not remembered, so a default set in
    // between is found.
    EXPECT_EQ(fakes.defaultApplications.asked, (QStringList{u"text/calendar"_s, u"text/calendar"_s}));
}

TEST_F(ToDoWindow, AReadOnlyListRefusesEditsWithABeep)
{
    // Root may write whatever the permission bits say, so the list would never count as read-only.
    if (::geteuid() == 0)
        GTEST_SKIP() << "every file is writable for root";
    QFile::setPermissions(listPath, QFile::ReadOwner);
    controller().fadeOutWindow();
    // The changed permission is picked up by loading the list again; the flag is checked before
    // the edits are tried.
    document().reloadCalendar();
    ASSERT_TRUE(document().readonly());
    const QByteArray before = fileBytes(listPath);
    const QModelIndex name = model().indexFor(node(u"Buy light bulbs"_s).get(), model().columnOf(ToDoColumn::name));
    EXPECT_FALSE(model().setData(name, u"Buy LED bulbs"_s, Qt::EditRole));
    controller().addLeaf();
    // One beep for the refused rename and one for the refused new item. Neither changes the list
    // or the file.
    EXPECT_EQ(sound.beeps().size(), 2);
    EXPECT_EQ(names().size(), 4);
    EXPECT_EQ(fileBytes(listPath), before);
}

TEST_F(ToDoWindow, HidesWhenInactiveOnlyWithItsOptionAndNeverUnderASheet)
{
    // Called directly in place of a real loss of focus, which keeps the test independent of the
    // window system.
    controller().windowDidResignKey();
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(controller().window()->isVisible()) << "off by default";

    controller().showPreferences(4);
    // The option adds the bit 0x20 to the default, which makes 0xD20.
    EXPECT_EQ(suite.integer(ToDoPrefs::flagKey), 0xD00 | 0x20);
    select(u"Water the plants"_s);
    // Leaves the delete question open as a sheet. While it is there the window must stay, and the
    // log says why.
    controller().deleteSelections();
    controller().windowDidResignKey();
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(controller().window()->isVisible());
    EXPECT_TRUE(log.containsPart(u"sheet on window not faded"_s)) << log.lines().join(u"\n"_s).toStdString();
    // The second answer declines the deletion and closes the sheet, after which the same call does
    // hide the window.
    alerts.answer(tovana::AlertPanel::Answer::Second);
    controller().windowDidResignKey();
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(controller().window()->isVisible());
}

TEST_F(ToDoWindow, GroupingReloadsWithOneGroupPerFileAndDeleteIsOffForAGroup)
{
    // Changing this option loads the list again in another shape: one group at the top with the
    // four items beneath it. Nodes held from before would belong to the old tree.
    controller().showPreferences(2);
    ASSERT_EQ(root().numberOfChildren(), 1);
    const TreeNodePtr home = root().firstChild();
    EXPECT_EQ(toDoData(home.get())->name(), u"Home"_s);
    EXPECT_EQ(home->numberOfChildren(), 4);
    controller().window()->activateWindow();
    // Toolbar items are enabled in the key window only, so without this wait the checks could fail
    // for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller().window(), 1000));
    ASSERT_TRUE(controller().toolbarItem(u"Delete"_s));
    outline().selectItems({home}, false);
    EXPECT_FALSE(controller().toolbarItem(u"Delete"_s)->isEnabled());
    // The item is picked through its group, because the fixture's select looks at the top level
    // only and would find just the group there.
    outline().selectItems({home->firstChild()}, false);
    EXPECT_TRUE(controller().toolbarItem(u"Delete"_s)->isEnabled());
    EXPECT_TRUE(controller().toolbarItem(u"Add"_s)->isEnabled());
}

TEST_F(ToDoWindow, TheToolbarHoldsItsDefaultItemsWhichWorkOnlyInTheKeyWindow)
{
    // The comparison covers order and repeats: the flexible space appears twice, on either side of
    // the calculator.
    EXPECT_EQ(controller().toolbar()->itemIdentifiers(),
              (QStringList{u"Delete"_s, u"Add"_s, u"Details"_s, WindowToolbar::printIdentifier, u"Help"_s,
                           WindowToolbar::flexibleSpaceIdentifier, u"Calculator"_s,
                           WindowToolbar::flexibleSpaceIdentifier, WindowToolbar::separatorIdentifier,
                           u"Preferences"_s, WindowToolbar::customizeIdentifier}));
    controller().window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller().window(), 1000));
    // Asks for a fresh check of the items, so that their states belong to the window that has just
    // become active.
    controller().toolbar()->validateVisibleItems();
    EXPECT_TRUE(controller().toolbarItem(u"Details"_s)->isEnabled());
    controller().toolbarItem(u"Details"_s)->trigger();
    EXPECT_TRUE(controller().drawerOpen());

    // Another window in front: only the options stay.
    QWidget other;
    // A second real window has to take the focus, as the items' states depend on which window is
    // active.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 1000));
    EXPECT_FALSE(controller().toolbarItem(u"Details"_s)->isEnabled());
    EXPECT_TRUE(controller().toolbarItem(u"Preferences"_s)->isEnabled());
}

TEST_F(ToDoWindow, BuildingAndCheckingTheMenusStartsNothing)
{
    // A std::function, because the lambda calls itself for submenus and needs a name with a known
    // type for that.
    std::function<void(QMenu&)> walk = [&](QMenu& menu) {
        // Announces the menu without showing it, so entries filled in at that moment exist before
        // the loop below reads them.
        emit menu.aboutToShow();
        for (QAction* action : menu.actions())
            if (action->menu())
                walk(*action->menu());
    };
    walk(*controller().PrefsMenu());
    walk(*extra->contextMenu());
    // A lookup would be answered later, so the event loop gets 50 ms to bring a stray one to
    // light.
    QTest::qWait(50);
    EXPECT_TRUE(fakes.defaultApplications.asked.isEmpty()) << "the calendar program is looked up when chosen";
    EXPECT_TRUE(desktop.requests().isEmpty());
}

// The item in the bar.
class ToDoExtra : public ToDoWindowFixture {};

TEST_F(ToDoExtra, ShowsTheIconTheSettingsChoose)
{
    // The case without a setting has to come first: the store is shared by all three, and a value
    // set by a later case would stay.
    const struct {
        const char* name;
        std::optional<int> icon;
        int width; // 0: no image
    } cases[] = {{"no setting: the second pin", std::nullopt, 18}, {"4: the calendar", 4, 18}, {"7: nothing", 7, 0}};
    QImage pin;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.icon)
            suite.setValue(ToDoPrefs::iconKey, qint64(*c.icon));
        makeExtra();
        EXPECT_EQ(int(extra->image().deviceIndependentSize().width()), c.width);
        if (!c.icon) {
            pin = extra->image();
        } else if (*c.icon == 4) {
            // Both pictures are 18 wide, so the width cannot tell them apart and the images
            // themselves are compared.
            EXPECT_NE(extra->image(), pin);
        }
        EXPECT_EQ(extra->toolTip(), u"Tovana To Do's"_s);
        // Each round takes its extra down fully, so the next one reads the settings afresh and no
        // two exist together.
        extra->willUnload();
        extra.reset();
    }
}

TEST_F(ToDoExtra, ClicksShowAndCloseTheWindowAndTheContextMenuHoldsHelp)
{
    useList();
    makeExtra();
    QWidget* window = controller().window();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(root().numberOfChildren(), 0) << "nothing loaded before the first showing";
    // The window appears after a pass through the event loop, hence the wait. The fade itself runs
    // on the virtual clock and needs the advance that follows.
    extra->mouseDown({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000));
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(root().numberOfChildren(), 4);
    window->activateWindow();
    // The second click closes the window because it is active, so the test must not go on before
    // it is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 1000));
    extra->mouseDown({});
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(window->isVisible()) << "a click on a window that is active closes it";

    // Right-click: the context menu, whose one item opens the help page.
    extra->mouseDown({Qt::NoModifier, 1, 1, {}, {}});
    EXPECT_TRUE(extra->isMenuDown());
    // Closes the menu again so that no open popup is left over for the rest of the test.
    extra->closeMenu();

    QStringList items;
    for (QAction* action : extra->contextMenu()->actions())
        items << (action->isSeparator() ? u"-"_s : action->text());
    EXPECT_EQ(items, (QStringList{u"-"_s, u"Help"_s}));
}

// The path a user takes, on a bus of the test's own: a click shows the
// panel, an edit in the drawer reaches the file, and the next extra loaded
// shows the edit.
TEST_F(ToDoExtra, AnEditInThePanelIsOnDiskAndComesBackWhenReopened)
{
    tovana::test::PrivateBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
    std::unique_ptr<tovana::DistributedNotificationCenter> onBus =
        tovana::DistributedNotificationCenter::createOnBus(bus.address());
    // The same fakes as in the fixture, with the centre on the bus in place of the in-process one.
    // The fixture's own extra stays unset, so its helpers that reach through it cannot be used
    // here.
    ToDoServices busServices{clock, host, alerts, panels, keyboard, *onBus, workspace, desktop, sound, suite,
                             fakes.clipboard, fakes.print, fakes.addressBook, fakes.defaultApplications};
    const QString path = useList();
    auto first = std::make_unique<VeskMenu>(bundlePath(), busServices);
    first->mouseDown({});
    QWidget* window = first->controller()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 5000)) << log.lines().join(u"\n"_s).toStdString();
    clock.advance(std::chrono::seconds(1));

    todoWinController& shown = *first->controller();
    // Done by hand, since node() looks in the fixture's extra. The pointer stays null if the item
    // is missing, and the assertion stops the test there.
    TreeNodePtr plants;
    for (const TreeNodePtr& child : shown.document().treeData()->children())
        if (toDoData(child.get())->name() == u"Water the plants"_s)
            plants = child;
    ASSERT_TRUE(plants);
    shown.outlineView()->selectItems({plants}, false);
    shown.toggleDrawer();
    QPlainTextEdit* summary = shown.drawer()->oSummary();
    summary->setPlainText(u"Water the plants\nand the lawn"_s);
    commit(summary);
    // The file is checked while the first extra is still loaded, which shows that the commit wrote
    // it and not the unloading.
    EXPECT_TRUE(fileBytes(path).contains("SUMMARY:Water the plants\\nand the lawn"));
    first->willUnload();
    // The first extra is gone before the second is made, so the second has to get the edited name
    // from the file.
    first.reset();

    auto second = std::make_unique<VeskMenu>(bundlePath(), busServices);
    second->mouseDown({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->controller()->window()->isVisible(); }, 5000));
    clock.advance(std::chrono::seconds(1));
    // Collects the top-level names of the second extra. The name comes back with a real line break
    // in place of the escaped one in the file.
    QStringList reopened;
    for (const TreeNodePtr& child : second->controller()->document().treeData()->children())
        reopened << toDoData(child.get())->name();
    EXPECT_TRUE(reopened.contains(u"Water the plants\nand the lawn"_s)) << reopened.join(u", "_s).toStdString();
}

} // namespace
