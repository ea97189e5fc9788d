/*
 * Checks how stored settings become registered hot keys and what a press of such a key does. A
 * test puts values into the suite settings, has the controller apply them through SetRemoveHotKey,
 * a launch or a notice, and then reads the recording key centre, which also plays the presses. The
 * settings have to be in place first, because registration works from what they hold at that
 * moment. Where whole maps are compared, a leftover registration fails the test as surely as an
 * absent one.
 */
#include "AppFixture.h"
#include "HotKeyCaptureSheet.h"
#include "HotKeySettings.h"
#include "PrefsCalWindow.h"

#include "AbaxController.h"
#include "AbaxWindow.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "TovanaNotifications.h"

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

#include <QCheckBox>
#include <QKeyEvent>

using namespace Qt::StringLiterals;
using tovana::KeyCombination;

namespace {

constexpr quint16 commandShiftOption = KeyCombination::command | KeyCombination::shift | KeyCombination::option;

using Registrations = QMap<QString, QPair<int, int>>;

// The calculator's own default: Command and the "=" key.
const Registrations calculatorDefault{{u"TovanaHotKeyCalculator"_s, {24, KeyCombination::command}}};

// Adds the entry expected while the calculator's two settings are absent. QMap::insert lets the
// inserted map win, so an entry already under that name would be replaced; rows that give the
// calculator another key spell out the whole map instead.
Registrations withCalculatorDefault(Registrations registrations)
{
    registrations.insert(calculatorDefault);
    return registrations;
}

Registrations registered(const tovana::RecordingHotKeyCenter& hotKeys)
{
    Registrations found;
    for (auto it = hotKeys.registrations().cbegin(); it != hotKeys.registrations().cend(); ++it)
        found.insert(it.key(), {it->combination.keyCode, it->combination.modifiers});
    return found;
}

// The calendar and the floating clocks need their enabling setting, and a missing code or mask
// then counts as 0. The calculator has no such switch: both values absent mean its default, both 0
// mean no key, and a 0 beside a non-zero value is a real key, as in {0, 0x100} and {122, 0}. Texts
// are read as numbers, "4352" giving 0x1100, and numbers are cut to 16 bits, 0x10008 & 0xFFFF
// giving 8.
TEST(HotKeys, TheSettingsDecideWhichKeysAreRegistered)
{
    const struct {
        const char* label;
        QVariantMap settings;
        Registrations wanted;
    } rows[] = {
        {"nothing set: the calculator's default", {}, calculatorDefault},
        {"the first run's keys, not switched on",
         {{u"hotKeyCodeCal"_s, 8}, {u"hotKeyModifiersCal"_s, 0xB00}, {u"hotKeyCodeFloater"_s, 3},
          {u"hotKeyModifiersFloater"_s, 0xB00}},
         calculatorDefault},
        {"the calendar switched on",
         {{u"CalHotKeyEnabled"_s, true}, {u"hotKeyCodeCal"_s, 8}, {u"hotKeyModifiersCal"_s, 0xB00}},
         withCalculatorDefault({{u"TovanaHotKeyCal"_s, {8, commandShiftOption}}})},
        {"the floating clocks switched on",
         {{u"FloaterHotKeyEnabled"_s, true}, {u"hotKeyCodeFloater"_s, 3}, {u"hotKeyModifiersFloater"_s, 0xB00}},
         withCalculatorDefault({{u"TovanaHotKeyFloater"_s, {3, commandShiftOption}}})},
        {"the calendar with no key at all is still registered", {{u"CalHotKeyEnabled"_s, true}},
         withCalculatorDefault({{u"TovanaHotKeyCal"_s, {0, 0}}})},
        {"the calculator without a key", {{u"Activation Key"_s, 0}, {u"Activation Modifiers"_s, 0}}, {}},
        {"the calculator on the A key (code 0) with Command",
         {{u"Activation Key"_s, 0}, {u"Activation Modifiers"_s, 0x100}},
         {{u"TovanaHotKeyCalculator"_s, {0, 0x100}}}},
        {"the calculator on F1 alone", {{u"Activation Key"_s, 122}, {u"Activation Modifiers"_s, 0}},
         {{u"TovanaHotKeyCalculator"_s, {122, 0}}}},
        {"the calculator's values as texts", {{u"Activation Key"_s, u"8"_s}, {u"Activation Modifiers"_s, u"4352"_s}},
         {{u"TovanaHotKeyCalculator"_s, {8, 0x1100}}}},
        {"codes and masks keep 16 bits",
         {{u"CalHotKeyEnabled"_s, true}, {u"hotKeyCodeCal"_s, 0x10008}, {u"hotKeyModifiersCal"_s, 0x10B00}},
         withCalculatorDefault({{u"TovanaHotKeyCal"_s, {8, 0xB00}}})},
        {"all three",
         {{u"Activation Key"_s, 19}, {u"Activation Modifiers"_s, 0x1000}, {u"CalHotKeyEnabled"_s, 1},
          {u"FloaterHotKeyEnabled"_s, u"YES"_s}, {u"hotKeyCodeFloater"_s, 3}},
         {{u"TovanaHotKeyCalculator"_s, {19, 0x1000}}, {u"TovanaHotKeyCal"_s, {0, 0}}, {u"TovanaHotKeyFloater"_s, {3, 0}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // A new harness per row, because settings left by one row would otherwise decide the next.
        AppHarness app;
        for (auto it = row.settings.cbegin(); it != row.settings.cend(); ++it)
            app.suite().setValue(it.key(), it.value());
        app.controller().SetRemoveHotKey();
        EXPECT_EQ(registered(app.hotKeys), row.wanted);
    }
}

TEST(HotKeys, ARefusedKeyIsLoggedAndTheOthersAreStillRegistered)
{
    AppHarness app;
    app.suite().setValue(u"CalHotKeyEnabled"_s, true);
    app.suite().setValue(u"hotKeyCodeCal"_s, 8);
    app.suite().setValue(u"hotKeyModifiersCal"_s, 0xB00);
    app.suite().setValue(u"FloaterHotKeyEnabled"_s, true);
    app.suite().setValue(u"hotKeyCodeFloater"_s, 3);
    app.suite().setValue(u"hotKeyModifiersFloater"_s, 0xB00);
    // The refusal goes by combination: the calendar asks for {8, 0xB00} and fails, the clocks ask
    // for {3, 0xB00} and get it. It has to be in place before SetRemoveHotKey asks.
    app.hotKeys.refuse({8, 0xB00});
    tovana::test::LogCapture log;
    app.controller().SetRemoveHotKey();
    EXPECT_TRUE(log.containsPart(u"Error: Tovana couldn't register Calendar hot key!"_s));
    EXPECT_EQ(registered(app.hotKeys), withCalculatorDefault({{u"TovanaHotKeyFloater"_s, {3, 0xB00}}}));
}

TEST(HotKeys, ChangedKeysAreRegisteredAgainOnTheirNotices)
{
    AppHarness app;
    app.controller();
    app.suite().setValue(u"WelcomeDisplayed"_s, true);
    app.launch();
    EXPECT_EQ(registered(app.hotKeys), calculatorDefault);

    // The calculator preferences of this application.
    app.suite().setValue(u"Activation Key"_s, 8);
    app.suite().setValue(u"Activation Modifiers"_s, 0x100);
    app.localNotifications.post(u"AbaxPreferencesChanged"_s);
    EXPECT_EQ(registered(app.hotKeys), (Registrations{{u"TovanaHotKeyCalculator"_s, {8, 0x100}}}));

    // The calendar preferences, from another process's write.
    app.suite().synchronise();
    QVariantMap file = app.suiteFileOnDisk();
    file.insert(u"Activation Key"_s, 0);
    file.insert(u"Activation Modifiers"_s, 0);
    file.insert(u"CalHotKeyEnabled"_s, true);
    ASSERT_TRUE(tovana::PropertyList::writeFile(app.suite().filePath(), file));
    ASSERT_TRUE(app.notifications->post(TovanaHotKeyCommand));
    app.drain();
    // Code 8 and mask 0xB00 were not set by this test: they are the first-run settings, written by
    // the launch because no option bits were stored. The calculator's two zeros take its key away
    // in the same pass.
    EXPECT_EQ(registered(app.hotKeys), (Registrations{{u"TovanaHotKeyCal"_s, {8, 0xB00}}}));
}

// The calendar preferences' sheet takes a key; the shell registers it, and
// the key shows and hides the calendar.
TEST(HotKeys, TheKeyTakenInTheCalendarPreferencesShowsTheCalendar)
{
    AppHarness app;
    app.controller();
    app.suite().setValue(u"WelcomeDisplayed"_s, true);
    app.launch();
    ASSERT_TRUE(app.notifications->post(TovanaOpenCalPrefsCommand));
    app.drain();
    auto* prefs = qobject_cast<PrefsCalWindow*>(app.controller().calendarPrefsWindow());
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(prefs->isVisible());

    prefs->CalHotKeyEnabled()->click();
    auto* sheet = prefs->findChild<HotKeyCaptureSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->take(QKeyEvent(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, u"K"_s));
    sheet->accept();
    app.drain();
    EXPECT_EQ(registered(app.hotKeys).value(u"TovanaHotKeyCal"_s),
              (QPair<int, int>{40, KeyCombination::control | KeyCombination::shift}));

    // The key toggles. The first press shows the window, the second hides it, and the controller
    // still holds it then, so the pointer stays non-null.
    for (const bool shown : {true, false}) {
        ASSERT_TRUE(app.hotKeys.press(u"TovanaHotKeyCal"_s));
        app.drain();
        ASSERT_NE(app.controller().calendarWindow(), nullptr);
        EXPECT_EQ(app.controller().calendarWindow()->isVisible(), shown);
    }

    // Switched off in the preferences, the key is gone at once.
    prefs->CalHotKeyEnabled()->click();
    // There is no drain after the click, so the key has to be unregistered by the time the click
    // returns.
    EXPECT_FALSE(app.hotKeys.isRegistered(u"TovanaHotKeyCal"_s));
}

TEST(HotKeys, TheFloatingClockKeySwitchesTheClocksAndTellsTheClockOnceWritten)
{
    AppHarness app;
    app.suite().setValue(u"FloaterHotKeyEnabled"_s, true);
    app.controller().SetRemoveHotKey();
    // What the clock, in another process, reads when the notice reaches it.
    QList<QVariant> onDiskAtNotice;
    QObject listener;
    ASSERT_TRUE(app.notifications->addObserver(&listener, TovanaFloatingClockPrefsChangeNotification,
                                               [&](const tovana::Notification& notice) {
                                                   EXPECT_TRUE(notice.object.isNone());
                                                   // The file is read inside the handler because a
                                                   // notice sent ahead of the write would find the old
                                                   // value here.
                                                   onDiskAtNotice << app.suiteFileOnDisk().value(u"Floater"_s);
                                               }));
    ASSERT_TRUE(app.hotKeys.press(u"TovanaHotKeyFloater"_s));
    // The first notice is awaited before the next press. With both presses made at once, the file
    // could already hold false when the first notice is handled.
    ASSERT_TRUE(app.settle([&] { return onDiskAtNotice.size() == 1; }));
    ASSERT_TRUE(app.hotKeys.press(u"TovanaHotKeyFloater"_s));
    ASSERT_TRUE(app.settle([&] { return onDiskAtNotice.size() == 2; }));
    // No launch ran and Floater was not stored, so the first press counts as switching on.
    EXPECT_EQ(onDiskAtNotice, (QList<QVariant>{true, false}));
}

TEST(HotKeys, TheCalculatorKeyShowsTheCalculator)
{
    AppHarness app;
    app.suite().setValue(u"Activation Key"_s, 8);
    app.suite().setValue(u"Activation Modifiers"_s, 0x1800);
    app.controller().SetRemoveHotKey();
    tovana::test::LogCapture log;
    ASSERT_TRUE(app.hotKeys.press(u"TovanaHotKeyCalculator"_s));
    EXPECT_TRUE(log.contains(u"calculator hotkey"_s));
    EXPECT_TRUE(app.controller().calculator().window().isVisible());
}

} // namespace
