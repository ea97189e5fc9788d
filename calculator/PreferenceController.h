#pragma once

#include <QDialog>
#include <QList>

#include <array>

class HotKeyEntryView;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace tovana {
class NotificationCenter;
class SettingsDomain;
} // namespace tovana

// The calculator's preferences: where the window goes, its transparency,
// idle delay and fades; the hot key; four switches; the hide, clear, lock
// and memory keys; and up to ten standard calculations, a key and a text
// each. OK writes everything, synchronises the settings, posts
// "AbaxPreferencesChanged" and closes; Cancel (and closing the window) puts
// the controls back as the settings are and closes. Until the first OK,
// Cancel is unavailable. A character serves one purpose only: choosing it
// for one key takes it from every other. Made on first use and kept.
class PreferenceController : public QDialog {
    Q_OBJECT

public:
    PreferenceController(tovana::SettingsDomain& settings, tovana::NotificationCenter& notifications,
                         QWidget* parent = nullptr);
    ~PreferenceController() override;

    // The controls from the settings.
    void defaultsToControls();
    // Frees the Command box for a function key; otherwise ticks and locks it.
    void hotKeyChanged();
    // OK gets the keyboard.
    void makeOKActive();
    // The ten rows from the stored standard calculations.
    void calculationsToDisplay();

    void ok();
    void cancel();
    // One corner button was clicked: exactly one stays on.
    void cornerSelected(QAbstractButton* button);
    // A key pop-up was chosen: its character leaves every other pop-up
    // (and the text of a calculation row that had it).
    void keySelected(QComboBox* popup);

    void reject() override;

signals:
    void helpRequested();

private:
    QComboBox* makeKeyPopup(const QString& name);
    static void selectItemWithTag(QComboBox* popup, int tag);
    static int selectedTag(const QComboBox* popup);

    tovana::SettingsDomain& m_settings;
    tovana::NotificationCenter& m_notifications;

    // "Screen Location", in the order the setting's texts are tried.
    std::array<QAbstractButton*, 5> m_corners{};
    QSlider* m_transparencySlider;
    QSlider* m_hideDelaySlider;
    QLabel* m_hideDelayLabel;
    QComboBox* m_fadePopup;
    QCheckBox* m_hotKeyActive;
    QCheckBox* m_cmdCheckbox;
    QCheckBox* m_altCheckbox;
    QCheckBox* m_shiftCheckbox;
    QCheckBox* m_ctrlCheckbox;
    HotKeyEntryView* m_hotKeyView;
    QCheckBox* m_clearOnHideCheckbox;
    QCheckBox* m_showMenuIconCheckbox;
    QCheckBox* m_calculateImmediatelyCheckbox;
    QCheckBox* m_hideOnCopyCheckbox;
    // Hide, clear, lock, store memory, get memory, clear memory.
    std::array<QComboBox*, 6> m_keyPopups{};
    std::array<QComboBox*, 10> m_calculationKeyPopup{};
    std::array<QLineEdit*, 10> m_calculationValueTextField{};
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
