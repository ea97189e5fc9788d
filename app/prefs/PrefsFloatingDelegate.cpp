/*
 * Keeps the floating clock settings and the pane's controls in step. Loading copies a stored state
 * into the controls; a user's change goes the other way, with the controls read as a whole, saved
 * together with the held font, and the enabling of dependent controls worked out again. m_loading
 * separates the two directions, because filling sliders and colour wells raises the same signals
 * as a user's change. The font, the hot key and the format come from panels or sheets that answer
 * later through callbacks.
 */
#include "PrefsFloatingDelegate.h"

#include "AppLog.h"
#include "CustomDatePanel.h"
#include "FloatingClockOptions.h"
#include "HotKeyCaptureSheet.h"
#include "PrefsFloatingWindow.h"
#include "Tovana2Services.h"
#include "kelApplHelp.h"

#include "panels/ColourWell.h"
#include "panels/FontPanel.h"
#include "settings/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

PrefsFloatingDelegate::PrefsFloatingDelegate(const Tovana2Services& services, std::function<void()> openLocations,
                                             QObject* parent)
    : QObject(parent), m_services(services), m_openLocations(std::move(openLocations)),
      prefWin(std::make_unique<PrefsFloatingWindow>(services.colourPanel))
{
    // Connected before the first load, so that load already depends on m_loading to keep its own
    // changes from being saved.
    connectControls();
    LoadFloatingClockOptions();
}

// Defined here, where PrefsFloatingWindow is a complete type, as the unique_ptr needs that to
// delete it.
PrefsFloatingDelegate::~PrefsFloatingDelegate() = default;

void PrefsFloatingDelegate::connectControls()
{
    PrefsFloatingWindow& w = *prefWin;
    // clicked, unlike toggled, is not emitted by setChecked, so loading these boxes does not start
    // a save.
    for (QCheckBox* box : {w.Floater, w.FloaterShowText, w.FloaterIncCountry, w.FloaterShowAMPM, w.FloaterAnalogSecHand})
        connect(box, &QCheckBox::clicked, this, &PrefsFloatingDelegate::SaveFloaterOptions);
    // activated comes from a user's choice and not from setCurrentIndex, so the pop-ups need no
    // loading check either.
    for (QComboBox* popUp : {w.FloaterWinLayer, w.FloaterColumns, w.FloatingClockFace})
        connect(popUp, &QComboBox::activated, this, &PrefsFloatingDelegate::SaveFloaterOptions);
    connect(w.FloaterClock, &QButtonGroup::idClicked, this, &PrefsFloatingDelegate::SaveFloaterOptions);
    for (QSlider* slider : {w.FloaterClockSize, w.FloaterSpacing, w.FloaterTransparency}) {
        // Stored when the user lets go, or at once for the keys and the wheel.
        connect(slider, &QSlider::sliderReleased, this, &PrefsFloatingDelegate::SaveFloaterOptions);
        // setValue emits valueChanged too, hence the m_loading test. During a drag isSliderDown is
        // true and nothing is stored until sliderReleased.
        connect(slider, &QSlider::valueChanged, this, [this, slider] {
            if (!slider->isSliderDown() && !m_loading)
                SaveFloaterOptions();
        });
    }
    for (tovana::ColourWell* well : {w.FloaterBGColor, w.FloaterTextColor}) {
        connect(well, &tovana::ColourWell::colourChanged, this, [this] {
            if (m_loading)
                return;
            showFont(); // the sample is drawn in the text colour
            SaveFloaterOptions();
        });
    }
    // Kept out of the boxes above: switching this one on has to ask for a key combination before
    // there is anything to store.
    connect(w.FloaterHotKeyEnabled, &QCheckBox::clicked, this, &PrefsFloatingDelegate::chooseHotKeyFloater);
    connect(w.fontButton, &QPushButton::clicked, this, &PrefsFloatingDelegate::SetFont);
    connect(w.timeFormatButton, &QPushButton::clicked, this, &PrefsFloatingDelegate::chooseCustomDate);
    connect(w.helpButton, &QPushButton::clicked, this, &PrefsFloatingDelegate::ShowHelp);
    connect(w.locationsButton, &QPushButton::clicked, this, &PrefsFloatingDelegate::OpenMenuBarPrefs);
}

void PrefsFloatingDelegate::showPanel()
{
    prefWin->show();
    prefWin->raise();
    prefWin->activateWindow();
}

void PrefsFloatingDelegate::LoadFloatingClockOptions()
{
    // Stays set until the last control is filled. A save in between would mix new and old values:
    // the size slider's signal, for example, comes before the spacing slider has its loaded value.
    m_loading = true;
    const FloatingClockOptions::State state = FloatingClockOptions::load(m_services.settings.standard());
    const FloatingClockSettings& v = state.values;
    PrefsFloatingWindow& w = *prefWin;
    mComboFloater = state.hotKey;
    showHotKey();
    w.FloaterHotKeyEnabled->setChecked(v.hotKeyEnabled != 0);
    w.Floater->setChecked(v.shown != 0);
    w.FloaterClockSize->setValue(int(std::lround(v.clockSize)));
    w.FloaterSpacing->setValue(int(std::lround(v.spacing)));
    // The slider works in hundredths, so 0.85 becomes 85. Its range is 10 to 100: a stored 0.05
    // becomes 5, shows as 10, and is written as 0.10 by the next save.
    w.FloaterTransparency->setValue(int(std::lround(v.opacity * 100.0f)));
    w.FloatingClockFace->setCurrentIndex(v.faceType);
    w.FloaterColumns->setCurrentIndex(v.columns);
    w.FloaterWinLayer->setCurrentIndex(v.windowLevel);
    w.FloaterShowAMPM->setChecked(v.showAMPM != 0);
    w.FloaterAnalogSecHand->setChecked(v.secondHand != 0);
    w.FloaterShowText->setChecked(v.showText != 0);
    w.FloaterIncCountry->setChecked(v.includeCountry != 0);
    (v.digital != 0 ? w.digitalRow : w.analogRow)->setChecked(true);
    w.FloaterBGColor->setColour(state.background);
    // Set before showFont below, which takes the sample's colour from this well; the well's own
    // handler returns early during a load.
    w.FloaterTextColor->setColour(state.text);
    if (state.font) {
        FloaterFont = state.font;
        showFont();
    }
    applyEnabling(v);
    m_loading = false;
}

// The reverse of the load. It reads the window and touches nothing else, so a setting added to one
// side needs its counterpart on the other.
FloatingClockSettings PrefsFloatingDelegate::valuesFromControls() const
{
    const PrefsFloatingWindow& w = *prefWin;
    FloatingClockSettings v;
    v.shown = w.Floater->isChecked() ? 1 : 0;
    v.windowLevel = w.FloaterWinLayer->currentIndex();
    v.showText = w.FloaterShowText->isChecked() ? 1 : 0;
    v.includeCountry = w.FloaterIncCountry->isChecked() ? 1 : 0;
    v.hotKeyEnabled = w.FloaterHotKeyEnabled->isChecked() ? 1 : 0;
    // The id is the one given in PrefsFloatingWindow, where 1 is digital. Anything else, including
    // the -1 of a group with no button checked, counts as analog.
    v.digital = w.FloaterClock->checkedId() == 1 ? 1 : 0;
    v.columns = w.FloaterColumns->currentIndex();
    v.faceType = w.FloatingClockFace->currentIndex();
    v.clockSize = float(w.FloaterClockSize->value());
    v.spacing = float(w.FloaterSpacing->value());
    v.opacity = float(w.FloaterTransparency->value()) / 100.0f;
    v.showAMPM = w.FloaterShowAMPM->isChecked() ? 1 : 0;
    v.secondHand = w.FloaterAnalogSecHand->isChecked() ? 1 : 0;
    return v;
}

void PrefsFloatingDelegate::SaveFloaterOptions()
{
    if (m_loading)
        return;
    // No hot key is put into this state; a chosen combination is handed to hotKeySheetEnded
    // instead.
    FloatingClockOptions::State state;
    state.values = valuesFromControls();
    state.font = FloaterFont;
    state.background = prefWin->FloaterBGColor->colour();
    state.text = prefWin->FloaterTextColor->colour();
    FloatingClockOptions::save(m_services.settings.standard(), m_services.notifications, state);
    // Uses the values just saved, so the controls' enabling follows a change of kind or label at
    // once.
    applyEnabling(state.values);
}

void PrefsFloatingDelegate::applyEnabling(const FloatingClockSettings& values)
{
    const FloatingClockOptions::Enabling enabled = FloatingClockOptions::enabling(values);
    PrefsFloatingWindow& w = *prefWin;
    w.FloaterIncCountry->setEnabled(enabled.country);
    for (QWidget* control : std::initializer_list<QWidget*>{w.FloaterClockSize, w.FloatingClockFace,
                                                            w.FloaterShowAMPM, w.FloaterAnalogSecHand})
        control->setEnabled(enabled.analogOnly);
}

void PrefsFloatingDelegate::showFont()
{
    if (!FloaterFont)
        return;
    QLabel* sample = prefWin->FloaterFontInfo;
    sample->setFont(*FloaterFont);
    // QFontInfo names the family really in use, which can be a substitute for the one asked for.
    // The size is rounded to whole points and padded to two characters, so 9 gives " 9"; the held
    // font keeps its exact size.
    sample->setText(u"%1 %2"_s.arg(QFontInfo(*FloaterFont).family()).arg(FloaterFont->pointSizeF(), 2, 'f', 0));
    QPalette colours = sample->palette();
    colours.setColor(QPalette::WindowText, prefWin->FloaterTextColor->colour());
    sample->setPalette(colours);
}

void PrefsFloatingDelegate::showHotKey()
{
    prefWin->FloaterHotKey->setText(FloatingClockOptions::hotKeyText(mComboFloater));
}

CustomDatePanel& PrefsFloatingDelegate::formatSheet()
{
    // One sheet serves each later opening, so chooseCustomDate must give it the current format
    // before showing it.
    if (!m_formatSheet)
        m_formatSheet = new CustomDatePanel(m_services.clock, this);
    return *m_formatSheet;
}

void PrefsFloatingDelegate::chooseCustomDate()
{
    tovana::SettingsDomain& suite = m_services.settings.standard();
    CustomDatePanel& sheet = formatSheet();
    sheet.setSetting(FloatingClockOptions::sheetFormat(suite));
    // Returns before the user has answered. A return code of 0 passes nullopt to formatChosen;
    // another code passes the format as the sheet holds it at that moment.
    sheet.beginSheet(prefWin.get(), this, [this](int returnCode) {
        FloatingClockOptions::formatChosen(m_services.settings.standard(), m_services.notifications,
                                           returnCode == 0 ? std::nullopt : std::optional(formatSheet().getSetting()));
    });
}

void PrefsFloatingDelegate::chooseHotKeyFloater()
{
    const bool on = prefWin->FloaterHotKeyEnabled->isChecked();
    tovana::debugLine(lcApp(), u"FloaterHotKeyEnabled %1 %2"_s.arg(prefWin->FloaterHotKeyEnabled->text()).arg(on));
    if (!on) {
        // mComboFloater is left alone, so switching the box on again in this pane opens the sheet
        // with the last combination.
        FloatingClockOptions::hotKeySwitchedOff(m_services.settings.standard(), m_services.hotKeys);
        return;
    }
    // The combination from before the sheet opened, handed to hotKeySheetEnded along with the
    // outcome.
    mComboCopy = mComboFloater;
    delete m_hotKeySheet;
    // 0xFFFF for both key code and modifiers stands for no combination, on the way in here and on
    // the way out below.
    m_hotKeySheet = new HotKeyCaptureSheet(mComboFloater.value_or(tovana::KeyCombination{0xFFFF, 0xFFFF}), prefWin.get());
    m_hotKeySheet->setPrompt(u"Floating Clocks Hot Key"_s, u"Press the keys that show and hide the floating clocks:"_s);
    connect(m_hotKeySheet, &QDialog::finished, this, [this](int result) {
        // The member is cleared first, so hotKeySheet() gives null from here on. The sheet is
        // still emitting finished, so it must be deleted later and not within its own signal.
        HotKeyCaptureSheet* sheet = std::exchange(m_hotKeySheet, nullptr);
        sheet->deleteLater();
        // Two levels tell three outcomes apart: the outer one empty means the sheet was not
        // accepted, the inner one empty means it was accepted with no combination, and both filled
        // means a new combination.
        std::optional<std::optional<tovana::KeyCombination>> chosen;
        if (result == QDialog::Accepted) {
            const tovana::KeyCombination combination = sheet->combination();
            const bool empty = combination.keyCode == 0xFFFF && combination.modifiers == 0xFFFF;
            // The empty case must be a typed optional: a plain nullopt would empty the outer level
            // and read as a cancelled sheet.
            chosen = empty ? std::optional<tovana::KeyCombination>() : std::optional(combination);
        }
        const FloatingClockOptions::HotKeyEnd end = FloatingClockOptions::hotKeySheetEnded(
            m_services.settings.standard(), m_services.notifications, mComboCopy, chosen);
        mComboFloater = end.shown;
        // The outcome decides the box, which the click had already switched on. setChecked emits
        // no clicked, so the sheet does not open again.
        prefWin->FloaterHotKeyEnabled->setChecked(end.enabled);
        showHotKey();
    });
    // open() is window-modal and returns at once; the rest happens in the finished handler.
    m_hotKeySheet->open();
}

void PrefsFloatingDelegate::SetFont()
{
    prefWin->FloaterFontInfo->setFocus();
    tovana::debugLine(lcApp(), u"SetFont %1"_s.arg(prefWin->fontButton->text()), 2);
    if (FloaterFont)
        m_services.fontPanel.setPanelFont(*FloaterFont);
    m_services.fontPanel.orderFront(this, [this](const QFont& chosen) {
        tovana::debugLine(lcApp(), u"changeFont %1 %2"_s.arg(QFontInfo(chosen).family()).arg(chosen.pointSizeF()));
        // Held before the two calls below, since both the sample and the save read FloaterFont.
        FloaterFont = chosen;
        showFont();
        SaveFloaterOptions();
    });
}

void PrefsFloatingDelegate::ShowHelp()
{
    kelApplHelp(m_services.bundle, m_services.desktop, m_services.sound).ShowHelpPage(u"TovanaTabsFloater.html"_s);
}

void PrefsFloatingDelegate::OpenMenuBarPrefs()
{
    if (m_openLocations)
        m_openLocations();
}
