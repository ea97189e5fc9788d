// The two list editors, run as sheets on the alarms pane: what each command
// does to the list and to its files.

#include "AlarmsPaneSupport.h"

#include "DeletableTableView.h"
#include "WarnMeLists.h"
#include "prefs/WarnMeEditorControllers.h"

#include "TestSupport.h"

#include "plist/PropertyList.h"

#include <QDialog>
#include <QStandardItemModel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class WarnMeEditors : public ::testing::Test, public AlarmsPane {
protected:
    // Reads the file back from disk instead of asking the editor. A missing or unreadable file
    // gives an empty list, so a comparison with expected entries fails without a crash.
    QStringList userCopy(const QString& name = u"WarnMeTimes"_s) const
    {
        return tovana::PropertyList::readFile(warnMeUserCopyPath(name)).valueOr(QVariant()).toStringList();
    }
    // Opens the durations editor as the pane does.
    WarnMeEditorSheet& openDurations()
    {
        pane().EditTimes();
        return pane().durationsEditor();
    }
    // The list that comes with the application. Expected values are worked out from it, so the
    // tests don't depend on its exact entries.
    QStringList built() const
    {
        return loadWarnMeDefaults(u"WarnMeTimes"_s, appBundle.bundle().pathForResource(u"WarnMeTimes"_s, u"plist"_s));
    }
};

TEST_F(WarnMeEditors, AddRefusesEmptyAndKnownTextsAndInsertsAtTheSelection)
{
    WarnMeEditorSheet& editor = openDurations();
    const QStringList before = editor.list().entries();
    ASSERT_FALSE(before.isEmpty());

    editor.valueField()->clear();
    editor.addButton()->click();
    EXPECT_EQ(sound.beeps().size(), 1);
    EXPECT_TRUE(alerts.open().isEmpty()) << "an empty text only beeps";

    // Row 2 is the third entry, so the list needs at least three. It is used because a selection
    // there can't be confused with the first or last row.
    editor.valueField()->setText(before.at(2));
    editor.addButton()->click();
    // The recorded beeps add up: one for the empty text, and now one for the duplicate, which
    // shows an alert as well.
    EXPECT_EQ(sound.beeps().size(), 2);
    ASSERT_EQ(alerts.open().size(), 1);
    EXPECT_EQ(alerts.open().first().alert.title, u"Duplicate entry"_s);
    EXPECT_EQ(alerts.open().first().alert.message, before.at(2));
    EXPECT_EQ(editor.table()->selectedRows(), QList<int>{2}) << "the existing entry is selected";

    // The refused duplicate left row 2 selected, and this add relies on that. "45" takes index 2
    // and the entry found there moves to 3.
    editor.valueField()->setText(u"45"_s);
    editor.addButton()->click();
    EXPECT_EQ(editor.list().entries().at(2), u"45"_s) << "before the selected entry";
    // Without a selection there is no row to insert before, so the next text goes to the end.
    editor.table()->clearSelection();
    editor.valueField()->setText(u"letters"_s);
    editor.addButton()->click();
    EXPECT_EQ(editor.list().entries().last(), u"letters"_s) << "an add is not checked as an edit is";
    // Column 1 holds the text and column 2 the duration read from it. A text with no number in it
    // reads as zero.
    EXPECT_EQ(editor.list().data(editor.list().index(editor.list().rowCount() - 1, 2)).toString(), u"0 sec"_s);
    EXPECT_TRUE(editor.isDocumentEdited());
    EXPECT_TRUE(editor.revertButton()->isEnabled());
}

TEST_F(WarnMeEditors, AnEditInPlaceTakesOnlyASeparatorOrADurationAboveZero)
{
    WarnMeListEditor& list = openDurations().list();
    const QString first = list.entries().first();
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"0", false}, {"letters", false}, {"-5", false}, {"-", true}, {"90", true}, {"120 s", true}};
    // Each row edits the same first entry, so a text that was taken is the starting value of the
    // next row. After "90" is taken, "120 s" replaces "90".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const qsizetype beeps = sound.beeps().size();
        const QString before = list.entries().first();
        list.setData(list.index(0, 1), QString::fromUtf8(c.text));
        EXPECT_EQ(list.entries().first(), c.taken ? QString::fromUtf8(c.text) : before);
        // A refused edit beeps once and leaves the old text; one that is taken makes no sound.
        EXPECT_EQ(sound.beeps().size(), beeps + (c.taken ? 0 : 1));
    }
    // The titles take any text.
    pane().EditTitles();
    WarnMeListEditor& titles = pane().titlesEditor().list();
    // "0" was refused as a duration above, so it shows that the check belongs to the durations
    // alone.
    titles.setData(titles.index(0, 1), u"0"_s);
    EXPECT_EQ(titles.entries().first(), u"0"_s);
}

TEST_F(WarnMeEditors, SavingWritesTheUsersCopyOrWithOptionTheMachinesOne)
{
    // Neither of the sheet's end codes, which are 1 for a save and 0 for a cancel, so -1 means
    // that it has not ended.
    int ended = -1;
    WarnMeEditorSheet& editor = pane().durationsEditor();
    editor.revertDocumentToSaved();
    // Run directly and not through the pane's command, so that the end code reaches the test's own
    // callback.
    editor.runSheet(&window(), [&](int code) { ended = code; });
    editor.table()->moveSelectionTo(0);
    editor.deleteButton()->click();
    editor.saveButton()->click();
    EXPECT_EQ(ended, 1);
    // Row 0 was deleted, so the user's file is the built-in list from index 1 on.
    EXPECT_EQ(userCopy(), built().mid(1));
    EXPECT_FALSE(editor.isDocumentEdited());

    // Option held: for every user. The user's own copy still wins.
    editor.revertDocumentToSaved();
    editor.runSheet(&window(), [&](int code) { ended = code; });
    editor.valueField()->setText(u"7"_s);
    editor.addButton()->click();
    // The key has to be down while the click is handled, and is let go right after so that later
    // steps run without it.
    keyboard.set(Qt::AltModifier);
    editor.saveButton()->click();
    keyboard.set(Qt::NoModifier);
    EXPECT_EQ(tovana::PropertyList::readFile(warnMeMachineCopyPath(u"WarnMeTimes"_s)).valueOr(QVariant()).toStringList(),
              built().mid(1) << u"7"_s);
    // Reading again drops the list in memory. The machine's copy now ends in "7" and the user's
    // does not, so the missing "7" shows which file was read.
    editor.revertDocumentToSaved();
    EXPECT_EQ(editor.list().entries(), built().mid(1));

    // "Save for All Users" does the same without Option.
    editor.list().add(u"8"_s, std::nullopt);
    editor.saveForAllUsers();
    EXPECT_EQ(tovana::PropertyList::readFile(warnMeMachineCopyPath(u"WarnMeTimes"_s)).valueOr(QVariant()).toStringList(),
              built().mid(1) << u"8"_s);
}

TEST_F(WarnMeEditors, RevertToDefaultsRemovesBothCopiesAtOnceEvenWhenCancelled)
{
    QDir().mkpath(QFileInfo(warnMeMachineCopyPath(u"WarningTitles"_s)).path());
    // The two copies differ, so the entry that shows up tells which one was read.
    ASSERT_TRUE(tovana::PropertyList::writeFile(warnMeUserCopyPath(u"WarningTitles"_s), QStringList{u"Mine"_s}));
    ASSERT_TRUE(tovana::PropertyList::writeFile(warnMeMachineCopyPath(u"WarningTitles"_s), QStringList{u"Ours"_s}));
    int ended = -1;
    WarnMeEditorSheet& editor = pane().titlesEditor();
    editor.revertDocumentToSaved();
    EXPECT_EQ(editor.list().entries(), QStringList{u"Mine"_s});
    // Nothing has been edited yet; here the button is enabled because saved copies exist.
    EXPECT_TRUE(editor.revertButton()->isEnabled());
    editor.runSheet(&window(), [&](int code) { ended = code; });
    editor.revertButton()->click();
    EXPECT_FALSE(editor.revertButton()->isEnabled());
    // Cancelling ends the sheet with 0 but does not bring the removed files back, and the list
    // stays at the built-in titles.
    editor.cancel();
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(QFileInfo::exists(warnMeUserCopyPath(u"WarningTitles"_s)));
    EXPECT_FALSE(QFileInfo::exists(warnMeMachineCopyPath(u"WarningTitles"_s)));
    EXPECT_EQ(editor.list().entries(),
              loadWarnMeDefaults(u"WarningTitles"_s, appBundle.bundle().pathForResource(u"WarningTitles"_s, u"plist"_s)));
}

TEST_F(WarnMeEditors, AWriteThatFailsKeepsTheSheetOpenWithItsEdits)
{
    int ended = -1;
    WarnMeEditorSheet& editor = pane().durationsEditor();
    editor.revertDocumentToSaved();
    editor.runSheet(&window(), [&](int code) { ended = code; });
    editor.valueField()->setText(u"42"_s);
    editor.addButton()->click();
    {
        // Holds only for this block. Once it ends the folder can be written again, which the
        // second save below needs.
        ScopedUnwritableFolder readOnly(QFileInfo(warnMeUserCopyPath(u"WarnMeTimes"_s)).path());
        editor.saveButton()->click();
    }
    EXPECT_EQ(ended, -1) << "the sheet did not end";
    EXPECT_TRUE(editor.window()->isVisible());
    EXPECT_TRUE(editor.isDocumentEdited());
    ASSERT_EQ(alerts.open().size(), 1);
    const tovana::RecordingAlertPanel::Shown& shown = alerts.open().first();
    EXPECT_EQ(shown.alert.title, u"Error writing file"_s);
    EXPECT_EQ(shown.alert.message,
              u"Unable to write: %1\nWarn me times list not saved."_s.arg(warnMeUserCopyPath(u"WarnMeTimes"_s)));
    EXPECT_EQ(shown.window, editor.window());
    // The failed write must not leave a partial file, since a user's copy would be read in place
    // of the built-in list.
    EXPECT_FALSE(QFileInfo::exists(warnMeUserCopyPath(u"WarnMeTimes"_s)));

    // The same sheet saves the same edits, without the text being typed again.
    editor.saveButton()->click();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(userCopy().contains(u"42"_s));
}

TEST_F(WarnMeEditors, ATitlesSheetThatSavedRebuildsThePanesTitles)
{
    // Opened by the pane's own command, so that the pane's handling of the ended sheet is what
    // runs after the save.
    pane().EditTitles();
    WarnMeEditorSheet& editor = pane().titlesEditor();
    editor.valueField()->setText(u"- Work -"_s);
    editor.table()->clearSelection();
    editor.addButton()->click();
    editor.saveButton()->click();
    QComboBox* titles = window().TTitleDialog;
    const int added = titles->findText(u"- Work -"_s);
    ASSERT_GE(added, 0);
    // Whether a title is enabled is kept by the model's item, not by the combo box. The cast gives
    // null for another kind of model, hence the check before it is used.
    auto* model = qobject_cast<QStandardItemModel*>(titles->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(added)->isEnabled()) << "a title that begins with \"-\" shows disabled";
    // The command entry has to stay last after the titles are filled in again.
    EXPECT_EQ(titles->itemText(titles->count() - 1), u"Customize..."_s);
}

TEST_F(WarnMeEditors, TheTitlesPrintOnASheetOfTheirWindow)
{
    pane().EditTitles();
    WarnMeEditorSheet& editor = pane().titlesEditor();
    editor.printDocument();
    ASSERT_EQ(printing.open().size(), 1);
    EXPECT_TRUE(printing.open().first().print);
    EXPECT_EQ(printing.open().first().window, editor.window());
    // The print request stays open until it is answered. The page and the document name are looked
    // at only after it is accepted.
    printing.answer(tovana::PrintService::Outcome::Accepted);
    ASSERT_EQ(printing.pages.size(), 1);
    EXPECT_EQ(printing.documentNames, QStringList{u"WarningTitles"_s});
}

} // namespace
