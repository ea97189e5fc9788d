// The alarm window itself, offscreen: what its text view holds, its title
// and its buttons.

#include "WarningsFixture.h"

#include "WarnmeWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

using namespace Qt::StringLiterals;
using tovana::test::NotificationRecorder;

namespace {

using WarnmeWindowTest = WarningsFixture;

// The controller makes its window late: there is none until an alarm asks for a dialog, so a quiet
// alarm comes first and a showing one second.
TEST_F(WarnmeWindowTest, IsMadeByTheFirstAlarmThatShowsItsText)
{
    make();
    fire(AlarmRecord{{u"RepeatEventType"_s, 7}, {u"TimerTitle"_s, u"Quiet"_s}});
    EXPECT_EQ(controller->window(), nullptr);
    fire(AlarmRecord{{u"RepeatEventType"_s, 7}, {u"TimerShowDialog"_s, true}, {u"TimerTitle"_s, u"Tea"_s}});
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->windowTitle(), u"Tea"_s);
    EXPECT_TRUE(log.contains(u"alarm window shows \"Tea\""_s));
}

// Titles and messages come from any program on the session bus: whatever
// they hold is shown as the characters it is.
TEST_F(WarnmeWindowTest, ShowsMarkupInTitlesAndMessagesAsWritten)
{
    // These patterns fix the form of the header, day first, then hour and minute, so the expected
    // text can begin with "01 07:30: ".
    settings.setValue(u"CustomDate"_s, u"%d"_s);
    settings.setValue(u"CustomTime"_s, u"%H:%M"_s);
    make();
    fire(AlarmRecord{{u"RepeatEventType"_s, 7},
                     {u"TimerShowDialog"_s, true},
                     {u"TimerTitle"_s, u"<b>x</b> [*]"_s},
                     {u"TimerMessages"_s, u"<i>y</i> &amp; <img src=\"/etc/passwd\">"_s}});
    WarnmeWindow* window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->messageText(), u"\n01 07:30: <b>x</b> [*]\n<i>y</i> &amp; <img src=\"/etc/passwd\">"_s);
    // Qt takes "[*]" in a widget's window title as the place of its modified marker and drops it
    // from an unmodified window. The check therefore reads the native window's title, where a lost
    // "[*]" would show.
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->title(), u"<b>x</b> [*]"_s) << "the title bar shows the title as written";

    QTextDocument* document = window->messageView()->document();
    EXPECT_FALSE(document->toHtml().contains(u"<b>x</b>"_s));
    // toHtml() writes literal angle brackets as entities, so a raw "<img" would mean that the
    // message had been parsed as markup.
    EXPECT_FALSE(document->toHtml().contains(u"<img"_s));
    QTextCursor at(document);
    // charFormat() describes the character before the cursor, hence the + 1: "<b>x" starts at
    // index 11 of the text, so the cursor goes to 12 to read the format of its "<".
    at.setPosition(int(window->messageText().indexOf(u"<b>x"_s)) + 1);
    EXPECT_EQ(at.charFormat().fontPointSize(), 14) << "the title is in the header's font";
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(int(window->messageText().indexOf(u"<i>"_s)) + 1);
    EXPECT_EQ(at.charFormat().fontPointSize(), 12) << "the message in the standard font";
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(WarnmeWindowTest, ItsButtonsSnoozeCustomizeClearAndOpenTheHelp)
{
    make();
    fire(AlarmRecord{{u"RepeatEventType"_s, 7}, {u"TimerShowDialog"_s, true}, {u"TimerMessages"_s, u"hi"_s}});
    WarnmeWindow* window = controller->window();
    ASSERT_NE(window, nullptr);

    // An entry becomes "label=seconds", so one comparison covers order, labels and data.
    QStringList choices;
    for (int i = 0; i < window->snoozeChoices()->count(); ++i)
        choices << u"%1=%2"_s.arg(window->snoozeChoices()->itemText(i)).arg(window->snoozeChoices()->itemData(i).toInt());
    EXPECT_EQ(choices, (QStringList{u"1 minute=60"_s, u"5 minutes=300"_s, u"10 minutes=600"_s, u"15 minutes=900"_s,
                                    u"30 minutes=1800"_s, u"1 hour=3600"_s}));
    EXPECT_EQ(window->snoozeChoices()->currentData().toInt(), 300);

    // The recorder has to listen before the click that posts the notification.
    NotificationRecorder snoozed(*centre, u"Tovana-WarnmeAtdateNotification"_s);
    // One minute differs from the preselected five, so a snooze that ignored the choice would fail
    // below.
    window->snoozeChoices()->setCurrentIndex(0);
    window->snoozeButton()->click();
    ASSERT_TRUE(snoozed.waitForCount(1));
    // Item 0 carries 60, so the new alarm is due 60 seconds after the clock's now.
    EXPECT_EQ(alarmFireDate(snoozed.notifications().constFirst().userInfo.toMap()), clock.now().addSecs(60));

    window->customizeButton()->click();
    EXPECT_TRUE(controller->isCustomizing());

    window->helpButton()->click();
    EXPECT_EQ(desktop.requests().size(), 1);

    window->clearButton()->click();
    EXPECT_TRUE(window->messageText().isEmpty());
}

} // namespace
