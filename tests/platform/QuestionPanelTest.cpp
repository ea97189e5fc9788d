/*
 * Asks questions through the system panel and looks at the real message box that appears, which
 * shownMessageBox() finds. A test then either clicks a button or destroys the context object, and
 * a callback counts the answers in a local variable. The order matters: nothing may be answered
 * when ask() returns, one answer follows a click, and none follows once the context is gone.
 */
#include "TestSupport.h"

#include "ShownMessageBox.h"

#include "dialogs/QuestionPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using tovana::QuestionPanel;

namespace {

TEST(QuestionPanel, AsksWithoutBlockingAndAnswersOnce)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        QObject context;
        std::optional<QuestionPanel::Answer> answer;
        int answers = 0;
        // The body holds %d, %@ and a tag, so formatting or rich text on the way to the box would
        // show.
        QuestionPanel::system().ask(u"Cancel alarm?"_s, u"10:51 - %d %@ <b>Tea</b>"_s, u"Yes"_s, u"No"_s, &context,
                                    [&](QuestionPanel::Answer a) {
                                        answer = a;
                                        ++answers;
                                    });
        EXPECT_FALSE(answer.has_value()) << "asking returns before the answer";
        QMessageBox* box = shownMessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), u"10:51 - %d %@ <b>Tea</b>"_s) << "shown as given";
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(box->isModal());
        EXPECT_EQ(box->defaultButton()->text(), u"Yes"_s);
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == (yes ? u"Yes"_s : u"No"_s))
                chosen = button;
        ASSERT_NE(chosen, nullptr);
        chosen->click();
        // Lets queued work run before counting, so that a second answer sent through the event
        // loop would make the count 2.
        QCoreApplication::processEvents();
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, yes ? QuestionPanel::Answer::Yes : QuestionPanel::Answer::No);
    }
}

TEST(QuestionPanel, ClosesWhenWhoAskedGoesAway)
{
    auto context = std::make_unique<QObject>();
    int answers = 0;
    QuestionPanel::system().ask(u"Cancel alarm?"_s, u"text"_s, u"Yes"_s, u"No"_s, context.get(),
                                [&](QuestionPanel::Answer) { ++answers; });
    // QPointer turns null when the box is deleted, so the check below can accept a deleted box as
    // well as a hidden one.
    QPointer<QMessageBox> box = shownMessageBox();
    ASSERT_TRUE(box);
    context.reset();
    // deleteLater() only posts an event and no event loop runs here, so deferred deletions are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!box || !box->isVisible());
    EXPECT_EQ(answers, 0) << "nobody is left to hear the answer";
}

} // namespace
