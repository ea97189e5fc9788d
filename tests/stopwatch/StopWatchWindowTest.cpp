// The stopwatch window with its controller, offscreen, on a virtual clock
// with the recording sound and an in-process notification centre: the alert
// at zero, the presets from the warn-me durations, the keys, the notices
// through the centre, and the settings read and written.

#include "MyStopWatchObj.h"
#include "StopWatchServices.h"
#include "StopWatchWinController.h"
#include "StopWatchWindow.h"

#include "Environment.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "ColourString.h"
#include "TovanaNotifications.h"
#include "TovanaPrefs.h"
#include "kelPaths.h"

#include "bundle/Bundle.h"
#include "notify/DistributedNotificationCenter.h"
#include "panels/ColourPanel.h"
#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "sound/RecordingSoundService.h"
#include "time/VirtualClock.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Holds the whole surroundings of a stopwatch window, with the real object graph built only when a
// test calls make. The private home is declared first, so it is in place while the other members
// are built and goes last. The owner is declared after the services it is made with, for the same
// reason.
class StopWatchWindowTest : public ::testing::Test {
protected:
    StopWatchWindowTest()
    {
        QDir().mkpath(soundsFolder());
        // The files are empty; their names are what fills the sound menu.
        for (const char* name : {"Basso", "Frog", "Glass", "Ping", "Tink"}) {
            QFile file(soundsFolder() + u'/' + QString::fromUtf8(name) + u".aiff"_s);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        sounds.acceptOnly({glass});
    }

    // The stopwatch goes first, while the clock, the centre, the sounds and the panels it was made
    // with still exist.
    ~StopWatchWindowTest() override { owner.reset(); }

    static QString soundsFolder() { return tovana::Paths::map(u"~/Library/Sounds"_s); }

    // Tests write their settings and warn-me list before this call, so that the new object starts
    // with them. window and controller read through owner, so they may be used only after it.
    MyStopWatchObj& make()
    {
        owner = std::make_unique<MyStopWatchObj>(services);
        return *owner;
    }
    StopWatchWindow& window() { return owner->stopWatchWindow(); }
    StopWatchWinController& controller() { return owner->windowController(); }

    void post(const std::optional<QString>& object)
    {
        ASSERT_TRUE(centre->post(TovanaStartStopWatchCommand, object).ok());
        // The rounds of event handling let a notice that travels through the event queue arrive
        // before the test goes on. The virtual clock stands still meanwhile, so no stopwatch time
        // is lost.
        for (int round = 0; round < 10; ++round)
            QCoreApplication::processEvents();
    }

    // The entries are written as given, so a test can mix numbers, a "-" and text that is no
    // number.
    void writeWarnMeTimes(const QVariantList& entries)
    {
        QDir().mkpath(kelPaths::userSupportFolder());
        ASSERT_TRUE(tovana::PropertyList::writeFile(kelPaths::userSupportFolder() + u"/WarnMeTimes.plist"_s, entries).ok());
    }

    static QStringList titles(const QComboBox& popUp)
    {
        QStringList out;
        // QComboBox marks its separators with the accessible description "separator". They are
        // given as "-" here, so a whole menu can be compared as one list of strings.
        for (int i = 0; i < popUp.count(); ++i)
            out << (popUp.itemData(i, Qt::AccessibleDescriptionRole).toString() == u"separator"_s ? u"-"_s
                                                                                                   : popUp.itemText(i));
        return out;
    }

    tovana::test::ScopedXdgHome home;
    tovana::test::LogCapture log;
    tovana::VirtualClock clock{utc(2024, 3, 1, 9, 0)};
    std::unique_ptr<tovana::DistributedNotificationCenter> centre =
        tovana::DistributedNotificationCenter::createInProcess();
    tovana::RecordingSoundService sounds{clock};
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    const tovana::Bundle bundle;
    tovana::ColourPanel colourPanel;
    tovana::FontPanel fontPanel;
    const StopWatchServices services{clock, *centre, suite, sounds, bundle, colourPanel, fontPanel};
    const QString glass = soundsFolder() + u"/Glass.aiff"_s;
    std::unique_ptr<MyStopWatchObj> owner;
};

TEST_F(StopWatchWindowTest, ACountDownOfTenSecondsRingsTheChosenSoundOnce)
{
    // Saved as a count-down of 10 s, so the window is ready to start without a preset being
    // chosen.
    suite.setValue(u"swSettings"_s, u"R[1] D[1] W[1] C[10]"_s);
    suite.setValue(u"swSoundPath"_s, glass);
    make();
    EXPECT_EQ(window().shownTime(), u"00:10.0"_s);
    window().startButton()->click();
    clock.advance(5s);
    EXPECT_EQ(window().shownTime(), u"00:05.0"_s);
    // In all 10.1 s have run, just past the end. The minute that follows must add no second sound
    // to the list.
    clock.advance(5100ms);
    EXPECT_EQ(window().shownTime(), u"ZERO"_s);
    EXPECT_EQ(sounds.playedPaths(), QStringList{glass});
    clock.advance(1min);
    EXPECT_EQ(sounds.playedPaths(), QStringList{glass}) << "once";
    EXPECT_EQ(window().startButton()->text(), u"Start"_s);
}

TEST_F(StopWatchWindowTest, StartsStopsAndResetsFromTheButtonsAndTheSpaceBar)
{
    make();
    window().startButton()->click();
    clock.advance(3s);
    // sendEvent does not take ownership, so one event on the stack can serve for both presses. The
    // first press stops at 3 s, the next 3 s are not counted, and the second press goes on for 2 s
    // to reach 5.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QCoreApplication::sendEvent(&window(), &space);
    clock.advance(3s);
    EXPECT_EQ(window().shownTime(), u"00:03.0"_s);
    QCoreApplication::sendEvent(&window(), &space);
    clock.advance(2s);
    EXPECT_EQ(window().shownTime(), u"00:05.0"_s);
    window().resetButton()->click();
    EXPECT_EQ(window().shownTime(), u"00:00.0"_s);
    EXPECT_FALSE(controller().engine().isRunning());
}

TEST_F(StopWatchWindowTest, BeepsForTimeBelowZeroAndForFunctionKeysItDoesNotUse)
{
    make();
    QAbstractButton* lessAMinute = nullptr;
    // The button is found by the seconds it adds, so the test depends neither on its place nor on
    // its title.
    for (QAbstractButton* button : window().timeButtons())
        if (button->property("seconds").toInt() == -60)
            lessAMinute = button;
    ASSERT_NE(lessAMinute, nullptr);
    lessAMinute->click();
    EXPECT_EQ(sounds.beeps().size(), 1);
    EXPECT_EQ(window().shownTime(), u"00:00.0"_s);

    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&window(), &f5);
    // Beeps add up over the test: one for the minute below zero and one for F5.
    EXPECT_EQ(sounds.beeps().size(), 2);
    EXPECT_TRUE(log.containsPart(u"function key not supported."_s));
}

TEST_F(StopWatchWindowTest, FollowsTheNoticesOfTheCentre)
{
    make();
    post(u"125"_s);
    EXPECT_TRUE(controller().engine().isRunning());
    // After one second 124 s are left, which is 2 min 4 s.
    clock.advance(1s);
    EXPECT_EQ(window().shownTime(), u" 2:04.0"_s);
    // Neither a word nor a notice without an object may disturb the run; "0" then stops it.
    post(u"Open"_s);
    post(std::nullopt);
    EXPECT_TRUE(controller().engine().isRunning());
    post(u"0"_s);
    EXPECT_FALSE(controller().engine().isRunning());
    controller().applicationWillTerminate();
    // The engine is idle here, so this notice would start a count-down if the controller still
    // listened.
    post(u"60"_s);
    EXPECT_FALSE(controller().engine().isRunning()) << "no longer listening";
}

TEST_F(StopWatchWindowTest, BuildsThePresetsFromTheWarnMeDurations)
{
    // 90 becomes "1 min. 30 sec", "-" a separator and 3600 "1 hour". The entry that is no number
    // is left out and named in the log. A separator and the Customize item close the menu.
    writeWarnMeTimes({u"90"_s, u"-"_s, u"3600"_s, u"soon"_s});
    make();
    controller().OpenDrawer();
    EXPECT_TRUE(window().isDrawerOpen());
    const QComboBox& presets = *window().startingAt();
    EXPECT_EQ(titles(presets), (QStringList{u"1 min. 30 sec"_s, u"-"_s, u"1 hour"_s, u"-"_s, u"Customize..."_s}));
    EXPECT_EQ(presets.itemData(0).toInt(), 90);
    // The separator takes up item 1, so the second duration stands at item 2.
    EXPECT_EQ(presets.itemData(2).toInt(), 3600);
    EXPECT_TRUE(log.containsPart(u"\"soon\""_s));

    window().swMode()->button(1)->click();
    window().startingAt()->setCurrentIndex(2);
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user, so the test sends it itself.
    emit window().startingAt()->activated(2);
    EXPECT_EQ(window().shownTime(), u"1:00:00.0"_s);
    EXPECT_DOUBLE_EQ(controller().engine().countDown(), 3600.0);

    controller().ToggleDrawer();
    EXPECT_FALSE(window().isDrawerOpen());
}

TEST_F(StopWatchWindowTest, WithoutAListThePresetsHoldOnlyCustomize)
{
    make();
    EXPECT_EQ(titles(*window().startingAt()), (QStringList{u"-"_s, u"Customize..."_s}));
    bool asked = false;
    // The signal comes on the same thread and calls the lambda directly, so asked is up to date as
    // soon as the emit below returns.
    QObject::connect(&controller(), &StopWatchWinController::customTimesRequested, [&] { asked = true; });
    controller().OpenDrawer();
    // With no durations, item 0 is the separator and Customize is item 1.
    emit window().startingAt()->activated(1);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(window().isDrawerOpen()) << "the drawer makes way for the editor";
}

TEST_F(StopWatchWindowTest, WritesItsSettingsWhenTheWindowCloses)
{
    suite.setValue(u"swSettings"_s, u"R[10] D[1] W[0] C[75]"_s);
    make();
    // R[10] shows whole seconds, so 75 reads 01:15 with no tenths.
    EXPECT_EQ(window().shownTime(), u"01:15"_s);
    EXPECT_EQ(window().windowLayer()->currentData().toInt(), 0);
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "layer 0 floats";
    const int ping = window().swSound()->findData(soundsFolder() + u"/Ping.aiff"_s);
    // findData gives -1 for a path that is not there, and item 0 is the group's title, so a
    // sound's index must be above 0.
    ASSERT_GT(ping, 0);
    window().swSound()->setCurrentIndex(ping);
    window().close();
    EXPECT_EQ(suite.string(u"swSettings"_s), u"R[10] D[1] W[0] C[75]"_s);
    EXPECT_EQ(suite.string(u"swSoundPath"_s), soundsFolder() + u"/Ping.aiff"_s);
    // No colour was saved or chosen in this test, and closing still writes the one in use, black.
    EXPECT_EQ(suite.string(u"swTextColor"_s), ColourString::format(QColor(Qt::black)));
}

TEST_F(StopWatchWindowTest, TakesTheDigitsFontAndColourFromTheSharedPanels)
{
    make();
    window().fontButton()->click();
    // The panels are shared, so the controller must own the font panel before a choice made there
    // can reach this window.
    EXPECT_EQ(fontPanel.owner(), &controller());
    const QFont chosen(u"DejaVu Sans"_s, 30);
    fontPanel.choose(chosen);
    EXPECT_EQ(suite.string(u"swTextFontTraits"_s), u"Size: 30.000 Trait:0 Weight:5"_s) << "saved at once";

    window().swTextColor()->click();
    EXPECT_TRUE(window().swTextColor()->isActive());
    // The pick goes to the well that was made active by the click above.
    colourPanel.pick(QColor(Qt::red));
    EXPECT_EQ(window().swTextColor()->colour(), QColor(Qt::red));
    // Font and colour are saved at different times: the font is in the settings as soon as it is
    // chosen, while the colour shows in the well and waits for the window to close.
    EXPECT_FALSE(suite.contains(u"swTextColor"_s)) << "the colour is written when the window closes";
    window().close();
    EXPECT_EQ(suite.string(u"swTextColor"_s), ColourString::format(QColor(Qt::red)));
}

TEST_F(StopWatchWindowTest, ChoosesTheFifthSoundUntilOneIsSaved)
{
    make();
    // Item 0 is the group's title; the entries follow in name order.
    EXPECT_EQ(window().swSound()->currentIndex(), 4);
    EXPECT_EQ(window().swSound()->currentData().toString(), soundsFolder() + u"/Ping.aiff"_s);
}

} // namespace
