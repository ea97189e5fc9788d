/*
 * Puts up real alerts through AlertPanel::system() and checks how they look, what they block and
 * what they answer. Showing an alert returns at once; the answer arrives later through a callback,
 * which Answers records with a count. The tests find the message box with shownMessageBox(), then
 * click, press a key, reject it or destroy an object it depends on. An alert is either
 * free-standing or a sheet on one window, and its context decides whether anyone still hears the
 * answer.
 */
#include "TestSupport.h"

#include "ShownMessageBox.h"

#include "dialogs/AlertPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using tovana::AlertPanel;
using Answer = AlertPanel::Answer;

namespace {

// Clicks button the way the window system delivers a click, to its window,
// so a window that a modal one blocks does not get it.
void clickThroughItsWindow(QPushButton* button)
{
    // The window handle exists once the window has been created on the screen, so the button's
    // window must be shown before this is called.
    QWidget* window = button->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
{
    // Compares the button's raw text, in which a literal ampersand may be written double, and
    // gives null when nothing matches.
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Whether a timer started now goes on ticking, so the event loop runs.
bool timersKeepTicking()
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { ++ticks; });
    timer.start(10);
    // Waiting runs the event loop, and three ticks show that the timer repeats. If they do not
    // come, the wait ends at its time limit and the result is false.
    return QTest::qWaitFor([&] { return ticks >= 3; });
}

// What one alert was answered, and how often.
struct Answers {
    // Stays empty until the first answer, which tells "not answered" apart from any of the three
    // answers.
    std::optional<Answer> last;
    int count = 0;
    AlertPanel::Done done()
    {
        // The callback writes through this, so the Answers object has to outlive the alert it was
        // given to.
        return [this](Answer answer) {
            last = answer;
            ++count;
        };
    }
};

// The alerts of the application, as reset and the quit sheet put them.
const AlertPanel::Alert three{u"Reset Tovana"_s, u"Reset all settings?"_s, u"Reset"_s, u"Keep"_s, u"Cancel"_s};
// The five texts are the title, the message and the first, second and third button; an empty
// button text means that the button is not shown.
const AlertPanel::Alert two{u"Quit Tovana"_s, u"Quit?"_s, u"Quit"_s, u"Close"_s, {}};
const AlertPanel::Alert one{u"Error writing file"_s, u"Unable to write"_s, u"OK"_s, {}, {}};
// The gap in the middle checks that answers follow a button's place in the alert and not its
// position on the screen: "Cancel" is the second button shown but answers Third.
const AlertPanel::Alert firstAndThird{u"Reset"_s, u"Reset?"_s, u"Reset"_s, {}, u"Cancel"_s};

TEST(AlertPanel, AnswersWithTheButtonChosenAndEscapeWithTheLastOneShown)
{
    const struct {
        const char* what;
        AlertPanel::Alert alert;
        // A button's text to click, or a key to press.
        QString click;
        // Used only when click is empty; rows that click a button carry Key_unknown here.
        Qt::Key key;
        Answer expected;
    } cases[] = {
        {"first of three", three, u"Reset"_s, Qt::Key_unknown, Answer::First},
        {"second of three", three, u"Keep"_s, Qt::Key_unknown, Answer::Second},
        {"third of three", three, u"Cancel"_s, Qt::Key_unknown, Answer::Third},
        {"second of two", two, u"Close"_s, Qt::Key_unknown, Answer::Second},
        {"the third with no second", firstAndThird, u"Cancel"_s, Qt::Key_unknown, Answer::Third},
        {"Return with three", three, {}, Qt::Key_Return, Answer::First},
        {"Escape with three", three, {}, Qt::Key_Escape, Answer::Third},
        {"Escape with two", two, {}, Qt::Key_Escape, Answer::Second},
        {"Escape with one", one, {}, Qt::Key_Escape, Answer::First},
        {"Escape with the third and no second", firstAndThird, {}, Qt::Key_Escape, Answer::Third},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QObject context;
        Answers answers;
        AlertPanel::system().show(c.alert, &context, answers.done());
        EXPECT_FALSE(answers.last.has_value()) << "showing returns before the answer";
        // A guarded pointer, because the box may be deleted while the posted events are handled
        // below.
        QPointer<QMessageBox> box = shownMessageBox();
        ASSERT_TRUE(box);
        if (c.click.isEmpty()) {
            // Keys go to the widget that has the focus, as they would from a keyboard, or to the
            // box itself if nothing in it has the focus.
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box.data();
            QTest::keyClick(focus, c.key);
        } else {
            QAbstractButton* button = buttonNamed(box, c.click);
            ASSERT_NE(button, nullptr);
            button->click();
        }
        // A box released with deleteLater() waits for the event loop to delete it. Handling those
        // events here also shows that deleting it does not send a second answer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(answers.count, 1);
        EXPECT_EQ(answers.last, c.expected);
        EXPECT_TRUE(!box || !box->isVisible());
    }
}

// The message holds markup, percent sequences and a line break, and all of it must arrive
// unchanged.
TEST(AlertPanel, ShowsItsTextsAsPlainText)
{
    QObject context;
    Answers answers;
    const AlertPanel::Alert alert{u"<i>Title</i>"_s, u"Unable to write: <b>/tmp/%d %@ & co</b>\ninfo.plist."_s,
                                  u"Save & Quit"_s, u"&Cancel"_s, {}};
    AlertPanel::system().show(alert, &context, answers.done());
    QMessageBox* box = shownMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), alert.title);
    EXPECT_EQ(box->text(), alert.message);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // An ampersand is shown, not turned into a keyboard shortcut.
    ASSERT_EQ(box->buttons().size(), 2);
    for (QAbstractButton* button : box->buttons()) {
        SCOPED_TRACE(button->text().toStdString());
        // "&Cancel" passed on as it is would make Alt+C a shortcut. With the ampersand doubled the
        // button shows a single one and has no shortcut.
        EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
    }
    // Closes the box while context and answers still exist.
    box->reject();
}

TEST(AlertPanel, AFreeAlertStaysAboveEverythingAndBlocksNothing)
{
    QWidget other;
    auto* button = new QPushButton(u"Other"_s, &other);
    new QVBoxLayout(&other);
    other.layout()->addWidget(button);
    other.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, &other, [&] { ++clicks; });

    Answers answers;
    AlertPanel::system().show(two, &other, answers.done());
    QMessageBox* box = shownMessageBox();
    ASSERT_NE(box, nullptr);
    // The context is a widget, yet it must not become the parent: that would tie the alert to this
    // window.
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);

    // The event loop, timers and other windows go on while it is up.
    EXPECT_TRUE(timersKeepTicking());
    clickThroughItsWindow(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(box->isVisible());
    // A click elsewhere must neither close the alert nor count as an answer.
    EXPECT_EQ(answers.count, 0);
    box->reject();
}

TEST(AlertPanel, ASheetIsModalOnItsWindowOnly)
{
    // Fills a window with one button and shows it. The counter is held by reference, so it has to
    // live as long as the button can be clicked.
    const auto windowWithButton = [](QWidget& window, int& clicks) {
        auto* button = new QPushButton(u"Button"_s, &window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, &window, [&clicks] { ++clicks; });
        window.show();
        return button;
    };
    QWidget window;
    QWidget other;
    int windowClicks = 0;
    int otherClicks = 0;
    QPushButton* inWindow = windowWithButton(window, windowClicks);
    QPushButton* inOther = windowWithButton(other, otherClicks);

    Answers answers;
    // The window is passed twice: as the one the sheet belongs to and as the context for the
    // answer.
    AlertPanel::system().showSheet(two, &window, &window, answers.done());
    QMessageBox* box = shownMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);

    EXPECT_TRUE(timersKeepTicking());
    clickThroughItsWindow(inWindow);
    clickThroughItsWindow(inOther);
    EXPECT_EQ(windowClicks, 0) << "its window takes no input while the sheet is up";
    EXPECT_EQ(otherClicks, 1);

    buttonNamed(box, u"Quit"_s)->click();
    EXPECT_EQ(answers.last, Answer::First);
    // Once the sheet is answered its window takes clicks again. The count is 1 and not 2, so the
    // click made while it was blocked was dropped rather than delivered late.
    clickThroughItsWindow(inWindow);
    EXPECT_EQ(windowClicks, 1);
}

TEST(AlertPanel, ClosesUnansweredWhenItsContextGoes)
{
    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "sheet" : "free-standing");
        QWidget window;
        window.show();
        // Held apart from the window, so that the context can be destroyed while the window stays
        // open.
        auto context = std::make_unique<QObject>();
        Answers answers;
        if (sheet)
            AlertPanel::system().showSheet(three, &window, context.get(), answers.done());
        else
            AlertPanel::system().show(three, context.get(), answers.done());
        QPointer<QMessageBox> box = shownMessageBox();
        ASSERT_TRUE(box);
        // Nothing has been clicked yet. Destroying the context has to close the alert without
        // calling back, since the callback may use what went with it.
        context.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!box || !box->isVisible());
        EXPECT_EQ(answers.count, 0) << "nobody is left to hear the answer";
    }
}

// The opposite of a lost context: here the listener remains and the window goes, so an answer is
// still owed. With three buttons Escape means the last one shown, hence Third.
TEST(AlertPanel, ASheetWhoseWindowGoesAnswersAsEscapeDoes)
{
    QObject context;
    Answers answers;
    auto window = std::make_unique<QWidget>();
    window->show();
    AlertPanel::system().showSheet(three, window.get(), &context, answers.done());
    ASSERT_NE(shownMessageBox(), nullptr);
    // The sheet is a child of the window and is destroyed with it. The answer has to arrive during
    // this call, as no events are handled before the checks.
    window.reset();
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(answers.last, Answer::Third);
}

} // namespace
