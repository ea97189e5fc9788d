/*
 * Checks the floating clock's preferences pane through its window: stored settings appear in the
 * controls, and changes go back to the suite's settings and out as notifications. The pane is
 * built on the first call of pane() or window(), so a test stores the values it wants shown before
 * that. The notifications collect in app.posted, which is cleared ahead of the action under test
 * and read after app.drain().
 */
#include "AppFixture.h"
#include "HotKeyCaptureSheet.h"
#include "prefs/PrefsFloatingDelegate.h"
#include "prefs/PrefsFloatingWindow.h"

#include "TovanaNotifications.h"

#include "settings/SettingsDomain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class PrefsFloatingTest : public ::testing::Test {
protected:
    PrefsFloatingDelegate& pane()
    {
        if (!m_pane)
            m_pane = std::make_unique<PrefsFloatingDelegate>(services, [this] { ++locationsOpened; });
        return *m_pane;
    }
    PrefsFloatingWindow& window() { return pane().window(); }
    tovana::SettingsDomain& suite() { return app.suite(); }

    AppHarness app;
    Tovana2Services services = app.services();
    int locationsOpened = 0;

private:
    // Declared last so that it is destroyed first, while the services and the harness it was built
    // from still exist.
    std::unique_ptr<PrefsFloatingDelegate> m_pane;
};

TEST_F(PrefsFloatingTest, ShowsTheStoredValuesAndStoresEveryChangeAtOnce)
{
    // The window turns the stored text into control values: 48.000 shows as a size of 48, and
    // 0.500 as 50 on the transparency slider.
    suite().setValue(u"FloatingStates"_s, u"Floating: 1 2 1 1 0 0 2 3 48.000 4.000 0.500 0 1"_s);
    suite().setValue(u"Floater"_s, true);
    PrefsFloatingWindow& w = window();
    EXPECT_TRUE(w.Floater->isChecked());
    EXPECT_EQ(w.FloaterWinLayer->currentIndex(), 2);
    EXPECT_EQ(w.FloaterColumns->currentIndex(), 2);
    EXPECT_EQ(w.FloatingClockFace->currentIndex(), 3);
    EXPECT_EQ(w.FloaterClockSize->value(), 48);
    EXPECT_EQ(w.FloaterSpacing->value(), 4);
    EXPECT_EQ(w.FloaterTransparency->value(), 50);
    EXPECT_FALSE(w.FloaterShowAMPM->isChecked());
    EXPECT_TRUE(w.FloaterAnalogSecHand->isChecked());
    EXPECT_TRUE(w.analogRow->isChecked());

    app.posted.clear();
    // The click changes one field of the text, the sixth, from 0 to 1 and posts a single
    // notification; the other fields are written back as they were.
    w.digitalRow->click();
    app.drain();
    EXPECT_EQ(suite().string(u"FloatingStates"_s), std::optional<QString>(u"Floating: 1 2 1 1 0 1 2 3 48.000 4.000 0.500 0 1"_s));
    EXPECT_EQ(app.posted.names(), QStringList{TovanaFloatingClockPrefsChangeNotification});
    for (QWidget* analogOnly : std::initializer_list<QWidget*>{w.FloaterClockSize, w.FloatingClockFace,
                                                               w.FloaterShowAMPM, w.FloaterAnalogSecHand})
        EXPECT_FALSE(analogOnly->isEnabled());
    EXPECT_TRUE(w.FloaterIncCountry->isEnabled());
    // The labels were on, so this click turns them off, and the country box depends on them.
    w.FloaterShowText->click();
    EXPECT_FALSE(w.FloaterIncCountry->isEnabled()) << "no labels, no country";

    w.locationsButton->click();
    EXPECT_EQ(locationsOpened, 1);
}

TEST_F(PrefsFloatingTest, TheHotKeyCheckBoxAsksForTheKeysAndACancelLeavesItOff)
{
    suite().setValue(u"FloaterHotKeyEnabled"_s, true);
    suite().setValue(u"hotKeyCodeFloater"_s, 3);
    suite().setValue(u"hotKeyModifiersFloater"_s, 0xB00);
    PrefsFloatingWindow& w = window();
    ASSERT_TRUE(w.FloaterHotKeyEnabled->isChecked());
    const QString shownBefore = w.FloaterHotKey->text();
    EXPECT_FALSE(shownBefore.isEmpty());

    w.FloaterHotKeyEnabled->click(); // off: the hot key goes quietly
    EXPECT_EQ(suite().boolean(u"FloaterHotKeyEnabled"_s), std::optional<bool>(false));

    w.FloaterHotKeyEnabled->click(); // on: the sheet
    ASSERT_NE(pane().hotKeySheet(), nullptr);
    EXPECT_TRUE(pane().hotKeySheet()->isVisible());
    // One press serves both rounds: rejected, it leaves the old key on display; accepted, it is
    // stored as code 8 with modifiers 0x1800.
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, u"c"_s);
    pane().hotKeySheet()->take(press);
    pane().hotKeySheet()->reject();
    app.drain();
    EXPECT_FALSE(w.FloaterHotKeyEnabled->isChecked()) << "cancelled: off, though it was on";
    EXPECT_EQ(w.FloaterHotKey->text(), shownBefore);

    w.FloaterHotKeyEnabled->click();
    ASSERT_NE(pane().hotKeySheet(), nullptr);
    pane().hotKeySheet()->take(press);
    // Cleared once the sheet is open, so the one notification expected below comes from accepting
    // it.
    app.posted.clear();
    pane().hotKeySheet()->accept();
    app.drain();
    EXPECT_TRUE(w.FloaterHotKeyEnabled->isChecked());
    EXPECT_EQ(suite().integer(u"hotKeyCodeFloater"_s), std::optional<qint64>(8));
    EXPECT_EQ(suite().integer(u"hotKeyModifiersFloater"_s), std::optional<qint64>(0x1800));
    EXPECT_EQ(app.posted.names(), QStringList{TovanaHotKeyCommand});
}

} // namespace
