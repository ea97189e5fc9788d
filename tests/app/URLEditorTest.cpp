// The web-link list editor driven as the user drives it: where a list comes
// from, what each button and the table change, and what is written when.

#include "AppFixture.h"
#include "SuiteExtras.h"
#include "TableClicks.h"
#include "WebLinkList.h"
#include "prefs/URLEditorWinController.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "DeletableTableView.h"
#include "RowIndexDrag.h"
#include "kelDragFileTextField.h"

#include "plist/PropertyList.h"
#include "storage/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QVariant link(const QString& title) { return QVariantList{u"https://"_s + title + u".example"_s, title, u""_s, true}; }

// Takes the top-level rows only; links inside a folder do not appear.
QStringList titles(const QVariantList& rows)
{
    QStringList out;
    for (const QVariant& row : rows)
        out << WebLinkList::titleOf(row);
    return out;
}

class URLEditorTest : public AppFixture {
public:
    // Builds the controller on first use and keeps it for the rest of the test, so a test can put
    // its list files in place before any editor exists.
    URLEditorWinController& editor()
    {
        if (!m_editor)
            m_editor = std::make_unique<URLEditorWinController>(services());
        return *m_editor;
    }
    QString userCopy(const QString& name) const { return WebLinkList::userListPath(name); }
    // The ASSERT leaves only this helper when it fails; the calling test carries on with the
    // failure recorded.
    void write(const QString& path, const QVariantList& rows)
    {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(tovana::PropertyList::writeFile(path, rows));
    }
    // A file that can't be opened gives the same empty array as an empty file.
    QByteArray bytesOf(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Opens the user's copy of "MenuURL" holding rows A, B, C, D.
    void openFourRows()
    {
        write(userCopy(u"MenuURL"_s), {link(u"A"_s), link(u"B"_s), link(u"C"_s), link(u"D"_s)});
        editor().showPanel(u"MenuURL"_s);
        before = bytesOf(userCopy(u"MenuURL"_s));
    }
    void select(int row) { editor().tableview->moveSelectionTo(row); }
    // A click on the check box of row, as the mouse does it.
    void clickCheckBox(int row) { ::clickCheckBox(*editor().tableview, editor().tableview->model()->index(row, 0)); }

    // The file's bytes taken after the panel has opened, so a later comparison shows any write
    // made since then.
    QByteArray before;

private:
    // Destroyed before the AppFixture base, whose services() the controller was built with.
    std::unique_ptr<URLEditorWinController> m_editor;
};

TEST_F(URLEditorTest, ShowsTheExtrasDefaultAndSavesTheUsersOwnCopy)
{
    // A folder row has another shape than a link: title, list of children, flag. Its children
    // therefore sit at index 1, where a link has its title.
    write(extraPath(SuiteExtras::clockResource) + u"/Contents/Resources/StocksURL.plist"_s,
          {link(u"Quotes"_s), QVariantList{u"Brokers"_s, QVariantList{link(u"Broker"_s)}, true}});
    tovana::test::LogCapture log;
    editor().showPanel(u"StocksURL"_s);
    EXPECT_EQ(editor().window()->windowTitle(), u"Online Traders Web URL Editor"_s);
    EXPECT_EQ(titles(editor().rows()), (QStringList{u"Quotes"_s, u"Brokers"_s}));
    EXPECT_TRUE(log.containsPart(u"using built-in StocksURL file from bundle: "_s));
    EXPECT_FALSE(editor().saveButton->isEnabled());
    // Showing a default must not create the user's file; only the save below does.
    EXPECT_FALSE(QFileInfo::exists(userCopy(u"StocksURL"_s)));

    editor().itemURL->setText(u"https://new.example"_s);
    editor().itemTitle->setText(u"New"_s);
    editor().addButton->click();
    // Has to hold before going on, as click() on a disabled button does nothing.
    ASSERT_TRUE(editor().saveButton->isEnabled());
    editor().saveButton->click();
    const WebLinkList::Read saved = WebLinkList::readList(userCopy(u"StocksURL"_s));
    ASSERT_EQ(saved.state, tovana::StoredFile::State::Good);
    EXPECT_EQ(titles(saved.rows), (QStringList{u"Quotes"_s, u"Brokers"_s, u"New"_s}));
    EXPECT_EQ(saved.rows.at(1).toList().at(1), QVariant(QVariantList{link(u"Broker"_s)})) << "folders keep what they hold";
    EXPECT_TRUE(editor().saveButton->isEnabled()) << "a save leaves Save enabled";

    // The application's own default comes when the extra has none.
    editor().showPanel(u"MenuURL"_s);
    EXPECT_EQ(editor().window()->windowTitle(), u"Web Information URL Editor"_s);
    EXPECT_EQ(editor().readPath(), appBundle.bundle().pathForResource(u"MenuURL"_s, u"plist"_s));
    EXPECT_FALSE(editor().rows().isEmpty());
}

TEST_F(URLEditorTest, PrefersTheUsersCopyEvenWhenItIsEmpty)
{
    // Both lists exist at first, so the empty result can only come from the user's copy. An empty
    // list is still a list the user chose; only a missing file lets the machine's list through.
    write(WebLinkList::machineListPath(u"MenuURL"_s), {link(u"Machine"_s)});
    write(userCopy(u"MenuURL"_s), {});
    editor().showPanel(u"MenuURL"_s);
    EXPECT_EQ(editor().readPath(), userCopy(u"MenuURL"_s));
    EXPECT_TRUE(editor().rows().isEmpty());
    QFile::remove(userCopy(u"MenuURL"_s));
    // Revert looks for the source again instead of rereading the last path: with the user's copy
    // gone it lands on the machine's list.
    editor().bRevert();
    EXPECT_EQ(titles(editor().rows()), QStringList{u"Machine"_s});
}

TEST_F(URLEditorTest, EachChangeEnablesSaveAndEachClickSavesOnce)
{
    // Each case starts from rows A to D and names the titles expected after its change. The check
    // box case leaves the titles alone, so it rests on Save becoming enabled and on the full
    // comparison of rows after the save.
    const struct {
        const char* name;
        std::function<void(URLEditorTest&)> change;
        QStringList want;
    } cases[] = {
        {"a title edited in the table",
         [](URLEditorTest& t) { t.editor().tableview->model()->setData(t.editor().tableview->model()->index(1, 2), u"Bee"_s); },
         {u"A"_s, u"Bee"_s, u"C"_s, u"D"_s}},
        {"a check box", [](URLEditorTest& t) { t.clickCheckBox(2); }, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {"a row added before the selected one",
         [](URLEditorTest& t) {
             // With B selected at row 1 the new row takes index 1 and pushes B to 2.
             t.select(1);
             t.editor().itemTitle->setText(u"New"_s);
             t.editor().addButton->click();
         },
         {u"A"_s, u"New"_s, u"B"_s, u"C"_s, u"D"_s}},
        {"a row added with none selected",
         [](URLEditorTest& t) {
             // The case before this one selected a row in the same editor, so this also needs
             // reopening the panel to leave nothing selected.
             t.editor().itemTitle->setText(u"New"_s);
             t.editor().addButton->click();
         },
         {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"New"_s}},
        {"rows deleted",
         [](URLEditorTest& t) {
             t.select(0);
             // Select without Clear keeps row 0 selected too. The two rows are not neighbours:
             // once A is gone C has moved from 2 to 1, so a delete that used the old numbers in
             // rising order would take D instead.
             t.editor().tableview->selectionModel()->select(t.editor().tableview->model()->index(2, 0),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
             t.editor().deleteButton->click();
         },
         {u"B"_s, u"D"_s}},
        {"a row dragged to the top",
         [](URLEditorTest& t) { t.editor().moveRowInTableView(*t.editor().tableview, 2, 0); },
         {u"C"_s, u"A"_s, u"B"_s, u"D"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The editor is shared by all cases; writing the file and showing the panel again is what
        // undoes the previous case's save.
        openFourRows();
        ASSERT_FALSE(editor().saveButton->isEnabled());
        c.change(*this);
        EXPECT_EQ(titles(editor().rows()), c.want);
        ASSERT_TRUE(editor().saveButton->isEnabled());
        EXPECT_EQ(bytesOf(userCopy(u"MenuURL"_s)), before) << "nothing is written before Save";
        // Starts after the change, so the one "Saving: " line counted below belongs to the click.
        // Two lines would mean that one click saved twice.
        tovana::test::LogCapture log;
        editor().saveButton->click();
        EXPECT_EQ(log.lines().filter(u"Saving: "_s).size(), 1);
        EXPECT_EQ(WebLinkList::readList(userCopy(u"MenuURL"_s)).rows, editor().rows());
    }
}

TEST_F(URLEditorTest, ACheckBoxFlipsTheRowClickedNotTheSelectedOne)
{
    openFourRows();
    // Selects another row than the one clicked, so a flip applied to the selection would show up
    // in row 0.
    select(0);
    clickCheckBox(2);
    EXPECT_EQ(editor().rows().at(0).toList().at(3), QVariant(true));
    EXPECT_EQ(editor().rows().at(2).toList().at(3), QVariant(false));
    clickCheckBox(2);
    EXPECT_EQ(editor().rows().at(2).toList().at(3), QVariant(true)) << "each click flips it once";
}

TEST_F(URLEditorTest, RefusesAStaleOrSelfDrag)
{
    openFourRows();
    // The target is a gap counted before the move: 0 is above A and 4 is below D. Moving row 1 to
    // gap 1 or 2 leaves it where it is, row 4 does not exist among rows 0 to 3, and gap 5 lies
    // beyond the last one.
    const struct {
        const char* name;
        int from;
        int to;
    } refused[] = {{"onto its own place", 1, 1}, {"just below itself", 1, 2}, {"a row that is gone", 4, 0},
                   {"past the end", 0, 5}, {"a negative row", -1, 2}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        editor().moveRowInTableView(*editor().tableview, c.from, c.to);
        EXPECT_EQ(titles(editor().rows()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
        EXPECT_FALSE(editor().saveButton->isEnabled());
    }
    // The same through the table: a drag of row 7 of four rows is dropped.
    const std::unique_ptr<QMimeData> stale(RowIndexDrag::mimeDataFor(7));
    // The event only points at the mime data, so stale has to outlive it. An item view gets its
    // drops through the viewport, which is why the event is sent there.
    QDropEvent drop(QPointF(10, 5), Qt::MoveAction, stale.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(editor().tableview->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(titles(editor().rows()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
}

TEST_F(URLEditorTest, CancelAndRevertWriteNothing)
{
    openFourRows();
    editor().itemTitle->setText(u"New"_s);
    editor().addButton->click();
    editor().cancelButton->click();
    EXPECT_FALSE(editor().window()->isVisible());
    EXPECT_EQ(bytesOf(userCopy(u"MenuURL"_s)), before);

    editor().showPanel(u"MenuURL"_s);
    EXPECT_EQ(titles(editor().rows()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s})) << "unsaved rows are gone";
    // Moves D to the top, so the order checked after Revert differs from the one on screen before
    // it.
    editor().moveRowInTableView(*editor().tableview, 3, 0);
    editor().revertButton->click();
    EXPECT_EQ(titles(editor().rows()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    EXPECT_FALSE(editor().saveButton->isEnabled());
    editor().window()->close();
    EXPECT_FALSE(editor().window()->isVisible());
    EXPECT_EQ(bytesOf(userCopy(u"MenuURL"_s)), before);
}

TEST_F(URLEditorTest, ShowsAFolderAndADamagedRowWithoutReadingPastThem)
{
    // In turn: a folder without a flag, a list too short to be a link, a value that is no list at
    // all, and a link that lacks only its flag.
    write(userCopy(u"MenuURL"_s), {QVariantList{u"News"_s, QVariantList{link(u"A"_s)}}, QVariantList{u"only"_s}, 5,
                                   QVariantList{u"https://b.example"_s, u"B"_s, u"about B"_s}});
    editor().showPanel(u"MenuURL"_s);
    QAbstractItemModel& model = *editor().tableview->model();
    // Column 2 shows the title and column 0 the check box. A row with no readable title shows
    // "n/a" and keeps its place, so row numbers still match the list.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), u"News"_s);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), u"n/a"_s);
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), u"n/a"_s);
    EXPECT_EQ(model.data(model.index(3, 0), Qt::CheckStateRole), QVariant(Qt::Checked)) << "no flag counts as on";

    select(0);
    EXPECT_EQ(editor().itemURL->text(), u"Folder"_s);
    EXPECT_TRUE(editor().upLevelButton->isEnabled());
    select(3);
    EXPECT_EQ(editor().itemURL->text(), u"https://b.example"_s);
    EXPECT_EQ(editor().itemDescription->text(), u"about B"_s);
    EXPECT_FALSE(editor().upLevelButton->isEnabled());
    select(1);
    // The row has a single element and so no flag to flip. The click must neither add one nor
    // count as a change.
    clickCheckBox(1);
    EXPECT_EQ(editor().rows().at(1), QVariant(QVariantList{u"only"_s})) << "a damaged row is kept as it is";
    EXPECT_FALSE(editor().saveButton->isEnabled());

    // Row 1 is still selected, so the address opened comes from the text field and not from the
    // row. The exact list of requests also shows that selecting rows opened nothing.
    editor().itemURL->setText(u"https://test.example/page"_s);
    editor().testButton->click();
    EXPECT_EQ(desktop.requests(), (QList<tovana::RecordingDesktopServices::Request>{
                                      {tovana::RecordingDesktopServices::Kind::OpenAddress, u"https://test.example/page"_s}}));
}

} // namespace

namespace {

TEST_F(URLEditorTest, KeepsADamagedUsersListAsideWhenSavingOverIt)
{
    const QString path = userCopy(u"MenuURL"_s);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html>this is no list</html>");
    // Closing flushes the text to disk before the editor reads the file.
    file.close();
    tovana::test::LogCapture log;
    editor().showPanel(u"MenuURL"_s);
    // The application's own MenuURL default has rows, so an empty table shows that a damaged
    // user's list is not passed over for the next source.
    EXPECT_TRUE(editor().rows().isEmpty());
    EXPECT_TRUE(log.containsPart(u"Error reading: MenuURL - "_s));
    editor().itemTitle->setText(u"New"_s);
    editor().addButton->click();
    editor().saveButton->click();
    EXPECT_EQ(titles(WebLinkList::readList(path).rows), QStringList{u"New"_s});
    const QStringList kept = QDir(QFileInfo(path).path()).entryList({u"MenuURL.plist.damaged-*"_s});
    // Must stop the test on failure, since first() below needs an entry. The name's ending varies,
    // hence the wildcard.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(bytesOf(QFileInfo(path).path() + u'/' + kept.first()), QByteArray("<html>this is no list</html>"));
}

} // namespace
