// The calculator's preferences window: the controls from the settings, OK
// and Cancel, the corner buttons and key pop-ups that keep one choice each,
// the hot-key field and what the calculation fields take.

#include "CalculatorScene.h"

#include "AbaxPreferenceRules.h"
#include "CalculationValueFormatter.h"
#include "HotKeyEntryView.h"
#include "PreferenceController.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Puts the preferences window over the scene's settings, works its controls as a user would and
// checks what reaches the settings. Values are stored first, since the first call that goes
// through window() builds the controller from them; control() then finds each widget by its object
// name. ok() writes the controls back and posts the change that saved counts, while cancel()
// restores them and writes nothing. The last tests leave the window aside and try the hot-key
// field and the calculation validator alone.
struct PreferencesScene : CalculatorScene {
    PreferencesScene()
    {
        notifications.addObserver(&listener, AbaxPreferencesChanged,
                                  [this](const tovana::Notification&) { ++saved; });
    }

    // The preferences window, made on first use as the controller does.
    PreferenceController& window()
    {
        if (!m_window)
            m_window = std::make_unique<PreferenceController>(settings, notifications);
        return *m_window;
    }
    // Finds a child of the window by type and object name, at any depth. A wrong name is reported
    // by EXPECT_NE and gives null, since ASSERT_NE cannot be used in a function that returns a
    // value; callers use the pointer without a check.
    template <typename Control>
    Control* control(const char* name)
    {
        auto* found = window().findChild<Control*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QCheckBox* box(const char* name) { return control<QCheckBox>(name); }
    QComboBox* popup(const char* name) { return control<QComboBox>(name); }
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
    // The tag is the item's data: a character code in the key pop-ups, with 0 for no key.
    int tag(const char* name) { return popup(name)->currentData().toInt(); }
    // Chooses the item tagged with character in the pop-up, as a click would.
    void choose(const char* name, char16_t character)
    {
        QComboBox* chosen = popup(name);
        // The data is searched for as an int, as tag() reads it. A character the pop-up does not
        // offer gives index -1, which leaves nothing chosen.
        chosen->setCurrentIndex(chosen->findData(int(character)));
        // Qt emits activated for a user's choice alone, not for setCurrentIndex, so it is sent by
        // hand to set off whatever listens for a click.
        emit chosen->activated(chosen->currentIndex());
    }
    // Lists the corner buttons that are on, in the fixed order below, so comparing with a one-name
    // list also proves the other four are off.
    QStringList cornersOn()
    {
        QStringList on;
        for (const char* name : {"topLeftButton", "topRightButton", "centerButton", "bottomLeftButton",
                                 "bottomRightButton"})
            if (control<QAbstractButton>(name)->isChecked())
                on << QString::fromUtf8(name);
        return on;
    }

    QObject listener;
    int saved = 0;

private:
    // Destroyed before the settings and the notification centre of the base class, which the
    // controller was given.
    std::unique_ptr<PreferenceController> m_window;
};

TEST(PreferenceController, ShowsTheSettingsAndWritesThemBackAsTheyWere)
{
    PreferencesScene scene;
    // The modifiers 0x1200 are 0x1000 for Control plus 0x200 for Shift, without the 0x100 of
    // Command, and 96 is the stored code of F5.
    const QVariantMap stored{
        {AbaxScreenLocationKey, u"top right"_s},
        {AbaxTransparencyKey, 0.25},
        {AbaxHideDelayKey, 7},
        {AbaxFadeKey, kFadeAlways},
        {AbaxActivationKeyKey, 96},
        {AbaxActivationStringKey, u"F5"_s},
        {AbaxActivationModifiersKey, 0x1200},
        {AbaxClearOnHideKey, u"No"_s},
        {AbaxShowMenuIconKey, u"No"_s},
        {AbaxCalculateImmediatelyKey, u"No"_s},
        {AbaxHideOnCopyKey, u"Yes"_s},
        {AbaxHideKeyKey, int(u'q')},
        {AbaxClearKeyKey, int(u'x')},
        {AbaxLockKeyKey, int(u'k')},
        {AbaxStoreMemoryKeyKey, int(u's')},
        {AbaxGetMemoryKeyKey, int(u'g')},
        {AbaxClearMemoryKeyKey, 0},
        {AbaxStandardCalculationsKey, QVariantMap{{u"t"_s, u"*1.2="_s}, {u"v"_s, u"/2="_s}}},
        {AbaxFirstTimeKey, u"No"_s},
    };
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        scene.settings.setValue(it.key(), it.value());

    EXPECT_EQ(scene.cornersOn(), QStringList{u"topRightButton"_s});
    // The slider counts in hundredths: 0.25 stands at 25.
    EXPECT_EQ(scene.control<QSlider>("transparencySlider")->value(), 25);
    EXPECT_EQ(scene.control<QSlider>("hideDelaySlider")->value(), 7);
    EXPECT_EQ(scene.tag("fadePopup"), kFadeAlways);
    EXPECT_TRUE(scene.box("HotKeyActive")->isChecked());
    EXPECT_FALSE(scene.box("cmdCheckbox")->isChecked()) << "F5 needs no Command";
    EXPECT_TRUE(scene.box("cmdCheckbox")->isEnabled());
    EXPECT_TRUE(scene.box("shiftCheckbox")->isChecked());
    EXPECT_TRUE(scene.box("ctrlCheckbox")->isChecked());
    EXPECT_FALSE(scene.box("altCheckbox")->isChecked());
    EXPECT_EQ(scene.control<HotKeyEntryView>("hotKeyView")->stringRepresentation(), u"F5"_s);
    EXPECT_FALSE(scene.box("clearOnHideCheckbox")->isChecked());
    EXPECT_TRUE(scene.box("hideOnCopyCheckbox")->isChecked());
    EXPECT_EQ(scene.tag("hidePopup"), int(u'q'));
    EXPECT_EQ(scene.tag("clearMemoryPopup"), 0);
    // The rows fill in the order of the map's keys, t before v, and a row left over shows no key
    // and no text.
    EXPECT_EQ(scene.tag("calculationKeyPopup1"), int(u't'));
    EXPECT_EQ(scene.field("calculationValueTextField2")->text(), u"/2="_s);
    EXPECT_EQ(scene.tag("calculationKeyPopup3"), 0);
    EXPECT_EQ(scene.field("calculationValueTextField3")->text(), u""_s);
    EXPECT_TRUE(scene.control<QPushButton>("cancelButton")->isEnabled());

    // Shown first, so that finding the window hidden after ok() is ok()'s doing.
    scene.window().show();
    scene.window().ok();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(scene.settings.value(it.key()), it.value());
    }
    EXPECT_EQ(scene.saved, 1);
    EXPECT_FALSE(scene.window().isVisible());
}

TEST(PreferenceController, AHotKeySwitchedOffIsStoredAsNone)
{
    PreferencesScene scene;
    // Key and modifiers both 0 mean no hot key. The boxes then offer Command and Alt, yet OK
    // stores 0 while HotKeyActive is off.
    scene.settings.setValue(AbaxActivationKeyKey, 0);
    scene.settings.setValue(AbaxActivationModifiersKey, 0);
    EXPECT_FALSE(scene.box("HotKeyActive")->isChecked());
    EXPECT_TRUE(scene.box("cmdCheckbox")->isChecked());
    EXPECT_TRUE(scene.box("altCheckbox")->isChecked());
    scene.window().ok();
    EXPECT_EQ(scene.settings.value(AbaxActivationKeyKey), QVariant(0));
    EXPECT_EQ(scene.settings.value(AbaxActivationModifiersKey), QVariant(0));
    EXPECT_EQ(scene.settings.value(AbaxActivationStringKey), QVariant(u" "_s));

    // Switched on again, the ticked boxes make the modifiers.
    scene.box("HotKeyActive")->setChecked(true);
    scene.box("shiftCheckbox")->setChecked(true);
    scene.window().ok();
    // Command 0x100, Alt 0x800 and Shift 0x200 add up to 0xB00.
    EXPECT_EQ(scene.settings.value(AbaxActivationModifiersKey), QVariant(0x100 | 0x800 | 0x200));
}

TEST(PreferenceController, TheFirstOKWritesTheDefaultsAndFreesCancel)
{
    PreferencesScene scene;
    auto* cancel = scene.control<QPushButton>("cancelButton");
    EXPECT_FALSE(cancel->isEnabled()) << "nothing to go back to before the first OK";
    EXPECT_EQ(scene.cornersOn(), QStringList{u"centerButton"_s});
    scene.window().ok();
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(scene.settings.value(AbaxFirstTimeKey), QVariant(u"No"_s));
    EXPECT_EQ(scene.settings.value(AbaxActivationModifiersKey), QVariant(0x100));
    EXPECT_EQ(scene.settings.value(AbaxActivationKeyKey), QVariant(24));
    EXPECT_EQ(scene.settings.value(AbaxActivationStringKey), QVariant(u"="_s));
    EXPECT_EQ(scene.settings.value(AbaxTransparencyKey)->toDouble(), 0.6);
    EXPECT_EQ(scene.settings.value(AbaxStandardCalculationsKey), QVariant(QVariantMap()));
    EXPECT_EQ(scene.saved, 1);
}

TEST(PreferenceController, CancelPutsTheControlsBackAndSavesNothing)
{
    PreferencesScene scene;
    // Stored by hand, as after an earlier OK; it is then the single key the final check may find.
    scene.settings.setValue(AbaxFirstTimeKey, u"No"_s);
    scene.window().show();
    scene.box("hideOnCopyCheckbox")->setChecked(true);
    scene.choose("calculationKeyPopup1", u't');
    scene.field("calculationValueTextField1")->setText(u"*2="_s);
    scene.control<QAbstractButton>("bottomLeftButton")->click();

    scene.window().cancel();
    EXPECT_FALSE(scene.window().isVisible());
    EXPECT_FALSE(scene.box("hideOnCopyCheckbox")->isChecked());
    EXPECT_EQ(scene.tag("calculationKeyPopup1"), 0);
    EXPECT_EQ(scene.field("calculationValueTextField1")->text(), u""_s);
    EXPECT_EQ(scene.cornersOn(), QStringList{u"centerButton"_s});
    EXPECT_EQ(scene.saved, 0);
    EXPECT_EQ(scene.settings.keys(), QStringList{AbaxFirstTimeKey}) << "nothing written";
}

TEST(PreferenceController, ExactlyOneCornerStaysOn)
{
    PreferencesScene scene;
    const struct {
        const char* clicked;
        const char* on;
    } clicks[] = {
        {"topLeftButton", "topLeftButton"},
        {"topLeftButton", "topLeftButton"}, // clicked while on: stays on
        {"bottomRightButton", "bottomRightButton"},
        {"centerButton", "centerButton"},
    };
    // The clicks follow one another in one window, so each starts from the corner the last one
    // left. A checkable button clicked while on would normally toggle off, which here would leave
    // no corner.
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.clicked);
        scene.control<QAbstractButton>(click.clicked)->click();
        EXPECT_EQ(scene.cornersOn(), QStringList{QString::fromUtf8(click.on)});
    }
    scene.control<QAbstractButton>("bottomLeftButton")->click();
    scene.window().ok();
    EXPECT_EQ(scene.settings.value(AbaxScreenLocationKey), QVariant(u"bottom left"_s));
}

TEST(PreferenceController, ACharacterServesOnePurposeOnly)
{
    PreferencesScene scene;
    // The map's order puts l in row 1 and t in row 2; row 3 is free.
    scene.settings.setValue(AbaxStandardCalculationsKey, QVariantMap{{u"l"_s, u"+1="_s}, {u"t"_s, u"*1.2="_s}});
    // "l" is the lock key too, as stored: the window shows what is stored.
    ASSERT_EQ(scene.tag("lockPopup"), int(u'l'));
    ASSERT_EQ(scene.tag("calculationKeyPopup2"), int(u't'));

    // A row takes the clear key's "c"; the clear pop-up gives it up.
    scene.choose("calculationKeyPopup3", u'c');
    EXPECT_EQ(scene.tag("clearPopup"), 0);
    // The hide pop-up takes the second row's "t": the row goes, text and all.
    scene.choose("hidePopup", u't');
    EXPECT_EQ(scene.tag("calculationKeyPopup2"), 0);
    EXPECT_EQ(scene.field("calculationValueTextField2")->text(), u""_s);
    EXPECT_EQ(scene.tag("calculationKeyPopup1"), int(u'l'));
    // Choosing no key takes nothing from anyone.
    scene.choose("lockPopup", 0);
    EXPECT_EQ(scene.tag("calculationKeyPopup1"), int(u'l'));

    // setText passes the validator by, so spaces can get in here; they are trimmed on OK.
    scene.field("calculationValueTextField3")->setText(u"  /3=  "_s);
    scene.window().ok();
    // Row 2 has no key left and is not stored.
    EXPECT_EQ(scene.settings.value(AbaxStandardCalculationsKey),
              QVariant(QVariantMap{{u"l"_s, u"+1="_s}, {u"c"_s, u"/3="_s}}));
    EXPECT_EQ(scene.settings.value(AbaxHideKeyKey), QVariant(int(u't')));
    EXPECT_EQ(scene.settings.value(AbaxClearKeyKey), QVariant(0));
}

TEST(PreferenceController, OnlyAFunctionKeyMayGoWithoutCommand)
{
    PreferencesScene scene;
    auto* field = scene.control<HotKeyEntryView>("hotKeyView");
    QCheckBox* command = scene.box("cmdCheckbox");
    field->setFocus();
    const struct {
        Qt::Key key;
        bool commandFree;
    } keys[] = {{Qt::Key_F1, true}, {Qt::Key_A, false}, {Qt::Key_F12, true}, {Qt::Key_Return, false},
                {Qt::Key_Escape, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // Unticked before each press, so a tick found afterwards comes from the key. Function keys
        // and others alternate at first, so the box has to be freed and locked in turn.
        command->setChecked(false);
        QTest::keyClick(field, k.key);
        EXPECT_EQ(command->isEnabled(), k.commandFree);
        if (!k.commandFree) {
            EXPECT_TRUE(command->isChecked()) << "every other hot key includes Command";
        }
    }
}

TEST(HotKeyEntryView, ShowsTheKeyUpperCasedWithItsStoredCode)
{
    // The codes follow no order of letters or numbers: F5 is 96, F1 is 122. A is 0, so 0 is a real
    // key's code here. Holding a modifier changes neither text nor code, as C shows.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        quint32 keyCode;
        bool function;
    } cases[] = {
        {Qt::Key_Return, {}, "RET", 36, false},
        {Qt::Key_Escape, {}, "ESC", 53, false},
        {Qt::Key_F1, {}, "F1", 122, true},
        {Qt::Key_F5, {}, "F5", 96, true},
        {Qt::Key_F12, {}, "F12", 111, true},
        {Qt::Key_A, {}, "A", 0, false},
        {Qt::Key_Equal, {}, "=", 24, false},
        {Qt::Key_C, Qt::MetaModifier, "C", 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new field for each case, with the spy in place before the press, so the count is of
        // that one key.
        HotKeyEntryView field;
        QSignalSpy changed(&field, &HotKeyEntryView::hotKeyChanged);
        QTest::keyClick(&field, c.key, c.modifiers);
        EXPECT_EQ(field.stringRepresentation(), QString::fromUtf8(c.text));
        EXPECT_EQ(field.keyCode(), c.keyCode);
        EXPECT_EQ(field.isFunctionKey(), c.function);
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST(HotKeyEntryView, TabMovesOnAndAModifierAloneChangesNothing)
{
    // The window owns both widgets; the field is made first, so Tab leads from it to the line
    // edit.
    QWidget window;
    auto* field = new HotKeyEntryView(&window);
    auto* next = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window, so hasFocus below could fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setKeyCode(24);
    field->setStringRepresentation(u"="_s);
    field->setFocus();
    // Made after the setters, so that whatever they emit is not counted.
    QSignalSpy changed(field, &HotKeyEntryView::hotKeyChanged);
    QTest::keyClick(field, Qt::Key_Shift);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(field->stringRepresentation(), u"="_s);
    EXPECT_EQ(field->keyCode(), 24u);
    EXPECT_TRUE(next->hasFocus());
}

TEST(CalculationValueFormatter, TakesOnlyTheCharactersOfACalculation)
{
    CalculationValueFormatter formatter;
    // Invalid rather than Intermediate makes a line edit refuse the character at once. The
    // beginnings of a calculation must not be Invalid, or it could not be typed: "*1" comes before
    // "*1.2=".
    const struct {
        const char* text;
        QValidator::State want;
    } cases[] = {
        {"", QValidator::Acceptable},
        {"*1.2=", QValidator::Acceptable},
        {"(2+3)^2/4-1=", QValidator::Acceptable},
        {"1,2", QValidator::Invalid},
        {"c", QValidator::Invalid},
        {"1 + 2", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        int position = 0;
        EXPECT_EQ(formatter.validate(text, position), c.want);
    }
    QLineEdit field;
    // The line edit does not own the validator, which is declared first and so outlives it.
    field.setValidator(&formatter);
    // The text is checked again at each key: x after *1 and c after *1.2 are refused, and the rest
    // goes on from there.
    QTest::keyClicks(&field, u"*1x.2c="_s);
    EXPECT_EQ(field.text(), u"*1.2="_s) << "refused as typed";
}

} // namespace
