/*
 * Shows real file dialogs through FilePanel::system(), finds them among the application's
 * top-level widgets and ends them by accepting them or by destroying the context object or the
 * parent window. The callbacks record what was answered, and the event loop is run after each
 * ending, before the answers are checked.
 */
#include "TestSupport.h"

#include "dialogs/FilePanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using tovana::FilePanel;

namespace {

// Hidden dialogs are passed over, so null means that no panel is on screen; with several visible,
// the first found is returned.
QFileDialog* shownPanel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<QFileDialog*>(widget); panel && panel->isVisible())
            return panel;
    return nullptr;
}

FilePanel::Request saveRequest(const QString& folder)
{
    FilePanel::Request request;
    request.title = u"Save"_s;
    request.prompt = u"Save"_s;
    request.folder = folder;
    request.fileName = u"Tovana To do.ics"_s;
    request.fileTypes = {u"ics"_s};
    return request;
}

TEST(FilePanel, ASavePanelReturnsAtOnceAndAnswersOnceWithThePathChosen)
{
    QTemporaryDir dir;
    QObject context;
    // Stays empty until the callback runs, which tells no answer from a cancelled one.
    std::optional<FilePanel::Choice> choice;
    int answers = 0;
    FilePanel::system().save(saveRequest(dir.path()), nullptr, &context, [&](const FilePanel::Choice& c) {
        choice = c;
        ++answers;
    });
    EXPECT_FALSE(choice) << "showing returns before the choice";
    QFileDialog* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->windowModality(), Qt::NonModal);
    EXPECT_EQ(panel->defaultSuffix(), u"ics"_s);
    panel->selectFile(dir.filePath(u"Mine.ics"_s));
    // QFileDialog makes accept() protected while QDialog has it public; the call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog*>(panel)->accept();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->accepted);
    EXPECT_EQ(choice->path, dir.filePath(u"Mine.ics"_s));
}

TEST(FilePanel, APanelEndsUnansweredWhenWhoAskedGoesAndAsCancelledWhenItsWindowGoes)
{
    QTemporaryDir dir;
    auto context = std::make_unique<QObject>();
    int answers = 0;
    FilePanel::system().open(saveRequest(dir.path()), nullptr, context.get(), [&](const FilePanel::Choice&) { ++answers; });
    ASSERT_NE(shownPanel(), nullptr);
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownPanel(), nullptr);
    EXPECT_EQ(answers, 0);

    auto window = std::make_unique<QWidget>();
    window->show();
    QObject asker;
    std::optional<FilePanel::Choice> choice;
    FilePanel::system().save(saveRequest(dir.path()), window.get(), &asker, [&](const FilePanel::Choice& c) { choice = c; });
    QFileDialog* sheet = shownPanel();
    ASSERT_NE(sheet, nullptr);
    // With a parent the panel blocks that window alone; the first test passes no parent and gets a
    // non-modal one.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The asker outlives the window here, so an answer is still due, with accepted false.
    window.reset();
    QCoreApplication::processEvents();
    ASSERT_TRUE(choice) << "whoever waits still hears back";
    EXPECT_FALSE(choice->accepted);
}

} // namespace
