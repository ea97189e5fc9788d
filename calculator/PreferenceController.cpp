/*
 * Builds the preferences dialog and carries values between its controls and the settings.
 * defaultsToControls() loads the controls, at construction and again on cancel; ok() writes them
 * back, synchronises the settings, posts the change and hides the dialog. Nothing is written while
 * the user edits, so cancelling only has to reload. In between, cornerSelected() keeps a single
 * corner chosen, keySelected() keeps a key from serving two purposes, and hotKeyChanged() ties the
 * Super box to the kind of hot key.
 */
#include "PreferenceController.h"

#include "AbaxPreferenceRules.h"
#include "AbaxSettings.h"
#include "AbaxWindowRules.h"
#include "CalculationValueFormatter.h"
#include "CalculatorLog.h"
#include "HotKeyEntryView.h"
#include "StandardCalculations.h"

#include "notify/NotificationCenter.h"
#include "settings/SettingsDomain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The corners in the order "Screen Location" is matched and written, with
// where each sits in the little screen of buttons (row, column) and the
// arrow it shows.
const struct {
    // The stored value, compared exactly on loading and written as it stands; only the title goes
    // through tr().
    const char16_t* location;
    const char16_t* name;
    const char* title;
    // Row and column run from 0 to 2. The cells without a corner stay empty, which gives the
    // buttons the shape of a screen.
    int row;
    int column;
    const char16_t* arrow;
} corners[] = {
    {u"top left", u"topLeftButton", "Top Left", 0, 0, u"\u2196"},
    {u"top right", u"topRightButton", "Top Right", 0, 2, u"\u2197"},
    {u"center", u"centerButton", "Center", 1, 1, u"\u25cf"},
    {u"bottom left", u"bottomLeftButton", "Bottom Left", 2, 0, u"\u2199"},
    {u"bottom right", u"bottomRightButton", "Bottom Right", 2, 2, u"\u2198"},
};

// The key settings, in the order of the pop-ups and of their writing.
const struct {
    // A reference, so the string itself is not read until a row is used. The index of a row is
    // also the index of its pop-up in m_keyPopups, which loading and saving both rely on.
    const QString& key;
    const char16_t* name;
    const char* title;
} keySettings[] = {
    {AbaxHideKeyKey, u"hidePopup", "Hide:"},
    {AbaxClearKeyKey, u"clearPopup", "Clear:"},
    {AbaxLockKeyKey, u"lockPopup", "Lock:"},
    {AbaxStoreMemoryKeyKey, u"storeMemoryPopup", "Store memory:"},
    {AbaxGetMemoryKeyKey, u"getMemoryPopup", "Recall memory:"},
    {AbaxClearMemoryKeyKey, u"clearMemoryPopup", "Clear memory:"},
};

const struct {
    // Kept as the item's data and written as the "Fade" setting, so the stored value does not
    // depend on the order of the items.
    int tag;
    const char* title;
} fades[] = {{kFadeNever, "Never"}, {kFadeOnShow, "When showing"}, {kFadeOnHide, "When hiding"},
             {kFadeAlways, "Always"}};

// Switches are stored as these words, not as booleans; abaxYes() reads them when the controls are
// loaded.
QString yesNo(bool yes)
{
    return yes ? u"Yes"_s : u"No"_s;
}

} // namespace

PreferenceController::PreferenceController(tovana::SettingsDomain& settings,
                                           tovana::NotificationCenter& notifications, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_notifications(notifications),
      m_transparencySlider(new QSlider(Qt::Horizontal, this)), m_hideDelaySlider(new QSlider(Qt::Horizontal, this)),
      m_hideDelayLabel(new QLabel(this)), m_fadePopup(new QComboBox(this)),
      m_hotKeyActive(new QCheckBox(tr("Hot key:"), this)), m_cmdCheckbox(new QCheckBox(tr("Super"), this)),
      m_altCheckbox(new QCheckBox(tr("Alt"), this)), m_shiftCheckbox(new QCheckBox(tr("Shift"), this)),
      m_ctrlCheckbox(new QCheckBox(tr("Ctrl"), this)), m_hotKeyView(new HotKeyEntryView(this)),
      m_clearOnHideCheckbox(new QCheckBox(tr("Clear when hidden"), this)),
      m_showMenuIconCheckbox(new QCheckBox(tr("Show icon in the menu bar"), this)),
      m_calculateImmediatelyCheckbox(new QCheckBox(tr("Calculate immediately"), this)),
      m_hideOnCopyCheckbox(new QCheckBox(tr("Hide after copying"), this)),
      m_okButton(new QPushButton(tr("OK"), this)), m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setObjectName(u"AbaxPreferences"_s);
    setWindowTitle(tr("Calculator Preferences"));

    // The window: a little screen of corner buttons, the sliders and the fades.
    auto* screen = new QGridLayout;
    screen->setSpacing(2);
    auto* cornerGroup = new QButtonGroup(this);
    // The group serves only to give one signal for all five buttons. cornerSelected() does the
    // excluding itself; an exclusive QButtonGroup would not let the checked button be unchecked by
    // code.
    cornerGroup->setExclusive(false);
    // m_corners[i] belongs to corners[i]. Loading and saving use the same pairing, so the table
    // and the array must stay in step.
    for (size_t i = 0; i < m_corners.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromUtf16(corners[i].name));
        button->setCheckable(true);
        button->setText(QString::fromUtf16(corners[i].arrow));
        button->setToolTip(tr(corners[i].title));
        button->setAccessibleName(tr(corners[i].title));
        button->setFixedSize(28, 22);
        screen->addWidget(button, corners[i].row, corners[i].column);
        cornerGroup->addButton(button);
        m_corners[i] = button;
    }
    connect(cornerGroup, &QButtonGroup::buttonClicked, this, &PreferenceController::cornerSelected);
    auto* screenFrame = new QHBoxLayout;
    screenFrame->addLayout(screen);
    screenFrame->addStretch(1);

    m_transparencySlider->setObjectName(u"transparencySlider"_s);
    // Whole percent here, a fraction in the settings: position 85 is stored as 0.85.
    m_transparencySlider->setRange(0, 100);
    m_transparencySlider->setAccessibleName(tr("Transparency"));
    m_hideDelaySlider->setObjectName(u"hideDelaySlider"_s);
    // The last position means never. It is stored as that number like any other position, and only
    // the label treats it differently.
    m_hideDelaySlider->setRange(1, AbaxHideDelayNever);
    m_hideDelaySlider->setPageStep(1);
    m_hideDelaySlider->setTickPosition(QSlider::TicksBelow);
    m_hideDelaySlider->setAccessibleName(tr("Hide after"));
    // Wide enough for "Never" from the start, so the slider does not change its length as the
    // label's text changes.
    m_hideDelayLabel->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(tr("Never")) + 8);
    connect(m_hideDelaySlider, &QSlider::valueChanged, this, [this](int seconds) {
        m_hideDelayLabel->setText(seconds >= AbaxHideDelayNever ? tr("Never") : tr("%1 s").arg(seconds));
    });
    auto* hideDelay = new QHBoxLayout;
    hideDelay->addWidget(m_hideDelaySlider, 1);
    hideDelay->addWidget(m_hideDelayLabel);
    m_fadePopup->setObjectName(u"fadePopup"_s);
    for (const auto& fade : fades)
        m_fadePopup->addItem(tr(fade.title), fade.tag);

    auto* windowBox = new QGroupBox(tr("Window"), this);
    auto* windowForm = new QFormLayout(windowBox);
    windowForm->addRow(tr("Screen location:"), screenFrame);
    windowForm->addRow(tr("Panel opacity:"), m_transparencySlider);
    windowForm->addRow(tr("Hide after:"), hideDelay);
    windowForm->addRow(tr("Fade:"), m_fadePopup);

    // The hot key and the behaviour switches.
    m_hotKeyActive->setObjectName(u"HotKeyActive"_s);
    m_cmdCheckbox->setObjectName(u"cmdCheckbox"_s);
    m_altCheckbox->setObjectName(u"altCheckbox"_s);
    m_shiftCheckbox->setObjectName(u"shiftCheckbox"_s);
    m_ctrlCheckbox->setObjectName(u"ctrlCheckbox"_s);
    // Emitted only for a key the user presses into the field; loading has to call hotKeyChanged()
    // itself.
    connect(m_hotKeyView, &HotKeyEntryView::hotKeyChanged, this, &PreferenceController::hotKeyChanged);
    auto* hotKeyRow = new QHBoxLayout;
    hotKeyRow->addWidget(m_hotKeyActive);
    hotKeyRow->addWidget(m_hotKeyView, 1);
    auto* modifierRow = new QHBoxLayout;
    for (QCheckBox* box : {m_cmdCheckbox, m_altCheckbox, m_shiftCheckbox, m_ctrlCheckbox})
        modifierRow->addWidget(box);
    modifierRow->addStretch(1);
    auto* behaviourBox = new QGroupBox(tr("Hot Key and Behaviour"), this);
    auto* behaviour = new QVBoxLayout(behaviourBox);
    behaviour->addLayout(hotKeyRow);
    behaviour->addLayout(modifierRow);
    behaviour->addSpacing(6);
    m_clearOnHideCheckbox->setObjectName(u"clearOnHideCheckbox"_s);
    m_showMenuIconCheckbox->setObjectName(u"showMenuIconCheckbox"_s);
    m_calculateImmediatelyCheckbox->setObjectName(u"calculateImmediatelyCheckbox"_s);
    m_hideOnCopyCheckbox->setObjectName(u"hideOnCopyCheckbox"_s);
    for (QCheckBox* box :
         {m_clearOnHideCheckbox, m_showMenuIconCheckbox, m_calculateImmediatelyCheckbox, m_hideOnCopyCheckbox})
        behaviour->addWidget(box);
    behaviour->addStretch(1);

    // The keys, in two columns of three.
    auto* keysBox = new QGroupBox(tr("Keys"), this);
    auto* keys = new QGridLayout(keysBox);
    for (size_t i = 0; i < m_keyPopups.size(); ++i) {
        m_keyPopups[i] = makeKeyPopup(QString::fromUtf16(keySettings[i].name));
        auto* label = new QLabel(tr(keySettings[i].title), this);
        label->setBuddy(m_keyPopups[i]);
        // Fills downwards, three to a column, with two grid columns for each label and pop-up. The
        // fifth key, i = 4, gets row 1 and column 2, with its pop-up in column 3.
        const int row = int(i % 3);
        const int column = int(i / 3) * 2;
        keys->addWidget(label, row, column, Qt::AlignRight);
        keys->addWidget(m_keyPopups[i], row, column + 1);
    }
    keys->setColumnStretch(1, 1);
    keys->setColumnStretch(3, 1);

    // The standard calculations, in two columns of five rows.
    auto* calculationsBox = new QGroupBox(tr("Standard Calculations"), this);
    auto* calculations = new QGridLayout(calculationsBox);
    // One validator serves all the fields, since it keeps no state between calls.
    auto* formatter = new CalculationValueFormatter(this);
    for (int i = 0; i < StandardCalculations::rowCount; ++i) {
        // Object names and accessible names count from 1, the arrays from 0.
        m_calculationKeyPopup[i] = makeKeyPopup(u"calculationKeyPopup%1"_s.arg(i + 1));
        m_calculationKeyPopup[i]->setAccessibleName(tr("Key of calculation %1").arg(i + 1));
        auto* text = new QLineEdit(this);
        text->setObjectName(u"calculationValueTextField%1"_s.arg(i + 1));
        text->setValidator(formatter);
        text->setPlaceholderText(i == 0 ? u"*1.2="_s : QString());
        text->setAccessibleName(tr("Calculation %1").arg(i + 1));
        m_calculationValueTextField[i] = text;
        // Five to a column, each pair taking two grid columns: i = 7 gives row 2 and column 2,
        // with the text field in column 3.
        const int row = i % 5;
        const int column = (i / 5) * 2;
        calculations->addWidget(m_calculationKeyPopup[i], row, column);
        calculations->addWidget(text, row, column + 1);
    }
    calculations->setColumnStretch(1, 1);
    calculations->setColumnStretch(3, 1);
    auto* calculationsHint =
        new QLabel(tr("A key plays its calculation; \"=\" in it calculates: *1.2= adds 20%."), this);
    calculationsHint->setEnabled(false);
    // Row 5 is the first one free below the calculations, which use rows 0 to 4; the hint spans
    // all four columns.
    calculations->addWidget(calculationsHint, 5, 0, 1, 4);

    // Help, Cancel and OK.
    m_okButton->setObjectName(u"okButton"_s);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    m_okButton->setDefault(true);
    auto* help = new QPushButton(tr("Help"), this);
    help->setObjectName(u"helpButton"_s);
    connect(m_okButton, &QPushButton::clicked, this, &PreferenceController::ok);
    connect(m_cancelButton, &QPushButton::clicked, this, &PreferenceController::cancel);
    connect(help, &QPushButton::clicked, this, &PreferenceController::helpRequested);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);

    auto* top = new QHBoxLayout;
    top->addWidget(windowBox, 1);
    top->addWidget(behaviourBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(keysBox);
    layout->addWidget(calculationsBox);
    layout->addLayout(buttons);

    // Has to come last, because it sets the pop-ups and text fields created above.
    defaultsToControls();
}

PreferenceController::~PreferenceController() = default;

// Makes a pop-up of the key choices, each item carrying its tag as data. It is connected to
// activated, which QComboBox emits for the user's choice but not for setCurrentIndex(), so loading
// values or clearing a duplicate does not run keySelected() again.
QComboBox* PreferenceController::makeKeyPopup(const QString& name)
{
    auto* popup = new QComboBox(this);
    popup->setObjectName(name);
    for (const AbaxKeyChoice& choice : abaxKeyChoices())
        popup->addItem(choice.title, int(choice.tag));
    connect(popup, &QComboBox::activated, this, [this, popup] { keySelected(popup); });
    return popup;
}

// For a tag that is not in the list findData() returns -1, which leaves the pop-up without a
// selection; selectedTag() then reports 0.
void PreferenceController::selectItemWithTag(QComboBox* popup, int tag)
{
    popup->setCurrentIndex(popup->findData(tag));
}

// Without a selection the answer is 0, the same tag keySelected() uses to take a key away.
int PreferenceController::selectedTag(const QComboBox* popup)
{
    return popup->currentIndex() < 0 ? 0 : popup->currentData().toInt();
}

// Loads every control from the settings. It runs on construction and on cancel, so a dialog hidden
// by cancelling holds the stored values again when it is next shown.
void PreferenceController::defaultsToControls()
{
    const QString location = m_settings.string(AbaxScreenLocationKey).value_or(QString());
    for (size_t i = 0; i < m_corners.size(); ++i) {
        // On a match all five buttons are set, which also undoes a choice that was not saved. A
        // location that matches no corner leaves the buttons as they are.
        if (location == QStringView(corners[i].location)) {
            for (size_t j = 0; j < m_corners.size(); ++j)
                m_corners[j]->setChecked(i == j);
            break;
        }
    }

    // Rounded, not truncated: 0.29 * 100 comes out just below 29 in floating point, and a plain
    // conversion would show 28.
    m_transparencySlider->setValue(int(std::lround(abaxReal(m_settings, AbaxTransparencyKey) * 100)));
    m_hideDelaySlider->setValue(int(abaxInteger(m_settings, AbaxHideDelayKey)));
    // The label follows the slider; at a value it had already it says it again.
    emit m_hideDelaySlider->valueChanged(m_hideDelaySlider->value());

    const qint64 modifiers = abaxInteger(m_settings, AbaxActivationModifiersKey);
    const qint64 keyCode = abaxInteger(m_settings, AbaxActivationKeyKey);
    // No hot key is stored as both values 0. One of them being set is enough, so a function key
    // without modifiers still counts as a hot key.
    if (modifiers != 0 || keyCode != 0) {
        m_hotKeyActive->setChecked(true);
        // Each box stands for one bit: a stored 0x900 is 0x100 and 0x800, which ticks Super and
        // Alt. These masks must agree with the value abaxHotKeyModifiers() builds in ok().
        m_cmdCheckbox->setChecked((modifiers & 0x100) != 0);
        m_altCheckbox->setChecked((modifiers & 0x800) != 0);
        m_shiftCheckbox->setChecked((modifiers & 0x200) != 0);
        m_ctrlCheckbox->setChecked((modifiers & 0x1000) != 0);
        m_hotKeyView->setKeyCode(quint32(keyCode));
        m_hotKeyView->setStringRepresentation(m_settings.string(AbaxActivationStringKey).value_or(QString()));
    } else {
        m_hotKeyActive->setChecked(false);
        // With no hot key stored, Super and Alt are ticked as a suggestion; ok() stores them only
        // if the hot key box is ticked as well.
        m_cmdCheckbox->setChecked(true);
        m_altCheckbox->setChecked(true);
    }

    m_clearOnHideCheckbox->setChecked(abaxYes(m_settings, AbaxClearOnHideKey));
    m_showMenuIconCheckbox->setChecked(abaxYes(m_settings, AbaxShowMenuIconKey));
    m_calculateImmediatelyCheckbox->setChecked(abaxYes(m_settings, AbaxCalculateImmediatelyKey));
    m_hideOnCopyCheckbox->setChecked(abaxYes(m_settings, AbaxHideOnCopyKey));

    selectItemWithTag(m_fadePopup, int(abaxInteger(m_settings, AbaxFadeKey)));
    for (size_t i = 0; i < m_keyPopups.size(); ++i)
        selectItemWithTag(m_keyPopups[i], abaxKey(m_settings, keySettings[i].key));

    // Called directly because the setters above emit no signal. It must follow them, since it
    // reads the loaded key code and may tick Super over the stored modifiers.
    hotKeyChanged();
    calculationsToDisplay();
    // While the first-time setting is yes there is no Cancel button to press; ok() stores "No" and
    // enables it.
    m_cancelButton->setEnabled(!abaxYes(m_settings, AbaxFirstTimeKey));
}

void PreferenceController::hotKeyChanged()
{
    // A function key can work alone, so Super becomes a free choice and keeps its present tick.
    // Changing from F5 to a letter ticks the box and locks it.
    if (m_hotKeyView->isFunctionKey()) {
        m_cmdCheckbox->setEnabled(true);
        return;
    }
    // Every hot key but a function key includes Command.
    m_cmdCheckbox->setChecked(true);
    m_cmdCheckbox->setEnabled(false);
}

void PreferenceController::makeOKActive()
{
    // With the focus on OK, Return presses the button; in the hot key field the same key would be
    // captured as the new hot key.
    m_okButton->setFocus(Qt::OtherFocusReason);
}

void PreferenceController::calculationsToDisplay()
{
    // The rows are rebuilt from the settings, so this shows what is stored and replaces any edits
    // in the fields.
    const std::array<StandardCalculations::Row, StandardCalculations::rowCount> rows =
        StandardCalculations::fromSettings(m_settings).rows();
    for (int i = 0; i < StandardCalculations::rowCount; ++i) {
        selectItemWithTag(m_calculationKeyPopup[i], rows[i].key);
        m_calculationValueTextField[i]->setText(rows[i].text);
    }
}

// Stores every control, then tells the rest of the program. The order matters at the end: all
// values are set before the settings are synchronised and the notification is posted.
void PreferenceController::ok()
{
    m_settings.setValue(AbaxTransparencyKey, m_transparencySlider->value() / 100.0);
    m_settings.setValue(AbaxHideDelayKey, m_hideDelaySlider->value());
    for (size_t i = 0; i < m_corners.size(); ++i) {
        // The first checked corner is written. With none checked, the stored location stays as it
        // was.
        if (m_corners[i]->isChecked()) {
            m_settings.setValue(AbaxScreenLocationKey, QString::fromUtf16(corners[i].location));
            break;
        }
    }
    if (m_hotKeyActive->isChecked()) {
        m_settings.setValue(AbaxActivationModifiersKey,
                            int(abaxHotKeyModifiers(m_cmdCheckbox->isChecked(), m_altCheckbox->isChecked(),
                                                    m_shiftCheckbox->isChecked(), m_ctrlCheckbox->isChecked())));
        m_settings.setValue(AbaxActivationKeyKey, int(m_hotKeyView->keyCode()));
        m_settings.setValue(AbaxActivationStringKey, m_hotKeyView->stringRepresentation());
    } else {
        // Both zeros together are what defaultsToControls() reads as no hot key, so they are
        // written out to replace an earlier one.
        m_settings.setValue(AbaxActivationModifiersKey, 0);
        m_settings.setValue(AbaxActivationKeyKey, 0);
        m_settings.setValue(AbaxActivationStringKey, u" "_s);
    }
    m_settings.setValue(AbaxClearOnHideKey, yesNo(m_clearOnHideCheckbox->isChecked()));
    m_settings.setValue(AbaxShowMenuIconKey, yesNo(m_showMenuIconCheckbox->isChecked()));
    m_settings.setValue(AbaxFadeKey, selectedTag(m_fadePopup));
    m_settings.setValue(AbaxHideOnCopyKey, yesNo(m_hideOnCopyCheckbox->isChecked()));
    for (size_t i = 0; i < m_keyPopups.size(); ++i)
        m_settings.setValue(keySettings[i].key, selectedTag(m_keyPopups[i]));
    m_settings.setValue(AbaxCalculateImmediatelyKey, yesNo(m_calculateImmediatelyCheckbox->isChecked()));

    std::array<StandardCalculations::Row, StandardCalculations::rowCount> rows;
    for (int i = 0; i < StandardCalculations::rowCount; ++i)
        rows[i] = {char16_t(selectedTag(m_calculationKeyPopup[i])), m_calculationValueTextField[i]->text()};
    m_settings.setValue(AbaxStandardCalculationsKey, StandardCalculations::settingFromRows(rows));
    // Read back at once, so the fields show the rows as the stored setting gives them and not as
    // they were typed.
    calculationsToDisplay();

    m_settings.setValue(AbaxFirstTimeKey, u"No"_s);
    m_cancelButton->setEnabled(true);
    // Written from the event loop should another program hold the file just now.
    if (const tovana::Status written = m_settings.synchronise(); !written)
        tovana::logLine(lcCalculator(), u"The calculator preferences are written later: "_s + written.error());
    // Posted once all the values are in place, so a receiver that reads the settings finds the
    // complete new set. A failed write does not prevent it: that is only logged above.
    m_notifications.post(AbaxPreferencesChanged);
    hide();
}

void PreferenceController::cancel()
{
    // Reloading throws away the edits. The dialog is hidden and not destroyed, so they would
    // otherwise still be there the next time it is shown.
    defaultsToControls();
    hide();
}

// QDialog calls this for Escape and for closing the window, so both discard the edits as Cancel
// does. The base version is not called, and rejected() is therefore not emitted.
void PreferenceController::reject()
{
    cancel();
}

void PreferenceController::cornerSelected(QAbstractButton* button)
{
    // The click has already toggled the button, so being unchecked here means the chosen corner
    // was clicked again. It is checked once more, so that a click never leaves the dialog without
    // a corner.
    if (!button->isChecked()) {
        button->setChecked(true);
        return;
    }
    // At most one other corner can be checked, so the search stops at the first. With "Top Left"
    // chosen, a click on "Center" leaves both checked until this loop unchecks "Top Left".
    for (QAbstractButton* other : m_corners)
        if (other != button && other->isChecked()) {
            other->setChecked(false);
            break;
        }
}

// Keeps each key in one place across the calculation and the command pop-ups. The latest choice
// wins: if "Clear" holds a key and the user picks the same one for calculation 3, "Clear" drops to
// tag 0.
void PreferenceController::keySelected(QComboBox* popup)
{
    const int tag = selectedTag(popup);
    // Tag 0 is no key, so any number of pop-ups may share it.
    if (tag == 0)
        return;
    for (int i = 0; i < StandardCalculations::rowCount; ++i) {
        if (m_calculationKeyPopup[i] != popup && selectedTag(m_calculationKeyPopup[i]) == tag) {
            // A calculation that loses its key loses its text as well. The pop-up just changed is
            // skipped, or it would clear its own choice.
            selectItemWithTag(m_calculationKeyPopup[i], 0);
            m_calculationValueTextField[i]->clear();
        }
    }
    // The command pop-ups have no text beside them, so resetting the tag is enough. As with the
    // calculations, nothing reaches the settings until ok().
    for (QComboBox* other : m_keyPopups)
        if (other != popup && selectedTag(other) == tag)
            selectItemWithTag(other, 0);
}
