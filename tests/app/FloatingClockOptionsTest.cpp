/*
 * Checks how the options of the floating clock are loaded from the settings, corrected, saved and
 * announced, calling the FloatingClockOptions functions directly without opening a window. Most
 * options travel as one line of thirteen values under FloatingStates, while the shown and hot-key
 * switches have keys of their own that take precedence over that line. The tests write to the
 * settings suite, call a function and compare its result with the suite, the file on disk and the
 * posted notifications. Suite and file are compared separately because some changes are written at
 * once and others are not.
 */
#include "AppFixture.h"
#include "prefs/FloatingClockOptions.h"

#include "ColourString.h"
#include "TovanaNotifications.h"

#include "settings/SettingsDomain.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a harness of its own, but the rows of a table inside one test share it and have
// to reset the settings they depend on.
class FloatingClockOptionsTest : public ::testing::Test {
protected:
    tovana::SettingsDomain& suite() { return app.suite(); }
    QStringList postedNames()
    {
        // Posted notifications are delivered only when the queue is drained, so without this the
        // list could be too short. It keeps growing until a test clears it.
        app.drain();
        return app.posted.names();
    }

    AppHarness app;
};

TEST_F(FloatingClockOptionsTest, SavingWhatWasLoadedWritesTheSameThirteenValues)
{
    // The first value is the shown switch and the fifth the hot-key switch; 48.000, 4.000 and
    // 0.500 are size, spacing and opacity. The two keys set below agree with the text, otherwise
    // the saved line would differ from the stored one.
    const QString stored = u"Floating: 1 1 1 0 1 0 0 1 48.000 4.000 0.500 0 0"_s;
    suite().setValue(u"FloatingStates"_s, stored);
    suite().setValue(u"Floater"_s, true);
    suite().setValue(u"FloaterHotKeyEnabled"_s, true);
    const FloatingClockOptions::State state = FloatingClockOptions::load(suite());
    EXPECT_EQ(state.values.spacing, 4.0f);
    EXPECT_EQ(state.values.opacity, 0.5f);
    EXPECT_EQ(state.values.clockSize, 48.0f);

    app.posted.clear();
    EXPECT_EQ(FloatingClockOptions::save(suite(), *app.notifications, state), stored);
    EXPECT_EQ(postedNames(), QStringList{TovanaFloatingClockPrefsChangeNotification});
    // The notification carries the complete line as its object, the same text that save() returns
    // and stores.
    EXPECT_EQ(app.posted.notifications().value(0).object.text(), std::optional<QString>(stored));
    // Written to the file before the clock extra hears of it.
    const QVariantMap onDisk = app.suiteFileOnDisk();
    EXPECT_EQ(onDisk.value(u"FloatingStates"_s).toString(), stored);
    EXPECT_EQ(onDisk.value(u"Floater"_s), QVariant(true));
    EXPECT_EQ(onDisk.value(u"FloaterHotKeyEnabled"_s), QVariant(true));
    // Font and background were never set in this test; saving writes their defaults too.
    EXPECT_TRUE(onDisk.contains(u"FloaterFontName"_s));
    EXPECT_EQ(onDisk.value(u"FloaterBGColor"_s).toString(), ColourString::format(QColor(Qt::lightGray)));
}

// Loads each stored line and compares the corrected one. With both keys off, a line starting "1 1
// 1 0 1" comes back as "0 1 1 0 0". Values out of range fall back one by one: in "0 7 1 0 0 0 9
// 16" the 7 becomes 1, the 9 becomes 0 and the 16 becomes 1, while the size of 72 is kept.
TEST_F(FloatingClockOptionsTest, TheSwitchesComeFromTheirKeysAndOddValuesAreReplaced)
{
    const struct {
        const char* name;
        std::optional<QString> stored;
        bool floater;
        bool hotKey;
        QString shownAs;
    } cases[] = {
        {"absent: the pane's own values", std::nullopt, false, false,
         u"Floating: 0 1 1 0 0 0 0 1 64.000 2.000 0.750 1 1"_s},
        {"the text says shown and hot key, the keys say not", u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s,
         false, false, u"Floating: 0 1 1 0 0 0 0 1 72.000 2.000 0.750 1 1"_s},
        {"the keys say shown and hot key", u"Floating: 0 1 1 0 0 0 0 1 72.000 2.000 0.750 1 1"_s, true, true,
         u"Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1"_s},
        {"a face beyond the last, too many columns, an unknown level",
         u"Floating: 0 7 1 0 0 0 9 16 72.000 2.000 0.750 1 1"_s, false, false,
         u"Floating: 0 1 1 0 0 0 0 1 72.000 2.000 0.750 1 1"_s},
        {"a size of 10 stays 10", u"Floating: 0 1 1 0 0 0 0 1 10.000 0.000 0.000 1 1"_s, false, false,
         u"Floating: 0 1 1 0 0 0 0 1 10.000 2.000 0.750 1 1"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row without a line has to remove the key, or it would load the line of another row.
        if (c.stored)
            suite().setValue(u"FloatingStates"_s, *c.stored);
        else
            suite().remove(u"FloatingStates"_s);
        suite().setValue(u"Floater"_s, c.floater);
        suite().setValue(u"FloaterHotKeyEnabled"_s, c.hotKey);
        const FloatingClockOptions::State state = FloatingClockOptions::load(suite());
        EXPECT_EQ(state.values.text(), c.shownAs);
        // No row stores a colour or a font, so these are the defaults, whatever the line says.
        EXPECT_EQ(state.background, QColor(Qt::lightGray));
        EXPECT_EQ(state.text, QColor(Qt::blue));
        EXPECT_TRUE(state.font.has_value());
    }
}

TEST_F(FloatingClockOptionsTest, DigitalClocksAndLabelsOffDisableWhatTheyMakePointless)
{
    const struct {
        const char* name;
        int showText;
        int digital;
        // The two flags are independent: the first is true while labels are shown, the second
        // while the clocks are not digital.
        FloatingClockOptions::Enabling enabled;
    } cases[] = {
        {"analog with labels", 1, 0, {true, true}},
        {"digital", 1, 1, {true, false}},
        {"no labels", 0, 0, {false, true}},
        {"digital without labels", 0, 1, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingClockSettings values;
        values.showText = c.showText;
        values.digital = c.digital;
        EXPECT_EQ(FloatingClockOptions::enabling(values), c.enabled);
    }
}

TEST_F(FloatingClockOptionsTest, OnlyAConfirmedFormatIsStoredAndAnnouncedWithoutAnObject)
{
    EXPECT_EQ(FloatingClockOptions::sheetFormat(suite()), u"%a %d, %I:%M %p"_s);
    app.posted.clear();
    // No value means the sheet was cancelled: nothing is stored and nobody is notified.
    FloatingClockOptions::formatChosen(suite(), *app.notifications, std::nullopt);
    EXPECT_TRUE(postedNames().isEmpty()) << "cancelled";
    EXPECT_FALSE(suite().contains(u"CustomFloatTime"_s));

    FloatingClockOptions::formatChosen(suite(), *app.notifications, u"%H:%M:%S %Z"_s);
    EXPECT_EQ(postedNames(), QStringList{TovanaFloatingClockPrefsChangeNotification});
    // Unlike save(), which sends its line along, this notification has no object, so a receiver
    // has to read the new format from the settings.
    EXPECT_FALSE(app.posted.notifications().value(0).object.text().has_value());
    EXPECT_EQ(app.suiteFileOnDisk().value(u"CustomFloatTime"_s).toString(), u"%H:%M:%S %Z"_s);
    EXPECT_EQ(FloatingClockOptions::sheetFormat(suite()), u"%H:%M:%S %Z"_s);
}

TEST_F(FloatingClockOptionsTest, ACancelledOrClearedHotKeySheetLeavesTheHotKeyOff)
{
    const tovana::KeyCombination before{3, 0xB00};
    const tovana::KeyCombination chosen{8, 0x1900};
    const struct {
        const char* name;
        // Two levels tell three endings apart: no outer value is a cancelled sheet, an outer value
        // without an inner one is a cleared hot key, and both together are a new combination.
        std::optional<std::optional<tovana::KeyCombination>> sheet;
        std::optional<tovana::KeyCombination> shown;
        bool enabled;
        int storedCode;
        int storedModifiers;
    } cases[] = {
        {"cancelled, though it was on", std::nullopt, before, false, 3, 0xB00},
        {"cleared: -1 and -1", std::optional<tovana::KeyCombination>(), std::nullopt, false, -1, -1},
        {"a new combination", std::optional<tovana::KeyCombination>(chosen), chosen, true, 8, 0x1900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the same combination, switched on, because the previous row has
        // overwritten all three keys.
        suite().setValue(u"hotKeyCodeFloater"_s, 3);
        suite().setValue(u"hotKeyModifiersFloater"_s, 0xB00);
        suite().setValue(u"FloaterHotKeyEnabled"_s, true);
        app.posted.clear();
        const FloatingClockOptions::HotKeyEnd end =
            FloatingClockOptions::hotKeySheetEnded(suite(), *app.notifications, before, c.sheet);
        EXPECT_EQ(end.shown, c.shown);
        EXPECT_EQ(end.enabled, c.enabled);
        EXPECT_EQ(suite().boolean(u"FloaterHotKeyEnabled"_s), std::optional<bool>(c.enabled));
        EXPECT_EQ(suite().integer(u"hotKeyCodeFloater"_s), std::optional<qint64>(c.storedCode));
        EXPECT_EQ(suite().integer(u"hotKeyModifiersFloater"_s), std::optional<qint64>(c.storedModifiers));
        EXPECT_EQ(postedNames(), QStringList{TovanaHotKeyCommand}) << "the application registers again";
        if (!c.sheet || !*c.sheet) {
            // Inside this branch a present outer value can only mean cleared. The stored -1 and -1
            // then load as no combination, while after a cancel the old one, 3 with 0xB00, is
            // still there although the hot key is off.
            const std::optional<tovana::KeyCombination> kept = c.sheet ? std::nullopt : std::optional(before);
            EXPECT_EQ(FloatingClockOptions::load(suite()).hotKey, kept);
        }
    }
}

TEST_F(FloatingClockOptionsTest, SwitchingTheHotKeyOffRemovesItQuietly)
{
    suite().setValue(u"FloaterHotKeyEnabled"_s, true);
    // Puts the switch into the file as on; the last check compares against this value.
    ASSERT_TRUE(suite().synchronise().ok());
    ASSERT_TRUE(app.hotKeys.registerHotKey(FloatingClockOptions::hotKeyName, {3, 0xB00}, nullptr, [] {}).ok());
    app.posted.clear();
    FloatingClockOptions::hotKeySwitchedOff(suite(), app.hotKeys);
    EXPECT_FALSE(app.hotKeys.registrations().contains(FloatingClockOptions::hotKeyName));
    EXPECT_EQ(suite().boolean(u"FloaterHotKeyEnabled"_s), std::optional<bool>(false));
    EXPECT_TRUE(postedNames().isEmpty()) << "nothing goes to the clock extra";
    // The suite already says off while the file still says on, so the change reaches the disk only
    // with a later synchronise.
    EXPECT_EQ(app.suiteFileOnDisk().value(u"FloaterHotKeyEnabled"_s), QVariant(true)) << "and nothing is written yet";
}

} // namespace
