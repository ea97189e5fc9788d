#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class DeletableTableView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class kelDragFileTextField;
struct TableServices;

// The "Alarms & Chimes" preferences window: the "Alarms" tab (the recurring
// alarms, the editor of a new one and the options every new alarm takes)
// and the "Chimes" tab. It only lays the controls out; PrefsTimersDelegate
// and PrefsTChimesDelegate fill them, hear them and decide. Pop-up items
// carry their tags (repeat types, icon numbers, quiet-hours times) as item
// data; sound items carry their paths. Closing it only hides it; the panes
// hear the close as "NSWindowWillCloseNotification".
class PrefsTimersWindow : public QWidget {
    Q_OBJECT

public:
    using Localized = std::function<QString(const QString&)>;

    PrefsTimersWindow(const TableServices& tables, const Localized& localized, QWidget* parent = nullptr);

    QTabWidget* tabs;

    // The "Alarms" tab: the list.
    DeletableTableView* oTableView;
    // The editor of a new alarm.
    QComboBox* Repeat;
    QLineEdit* WarnmeAtTime;
    QList<QCheckBox*> oDayOfWeek; // tags 0 (Sunday) to 6 (Saturday)
    QLineEdit* oDayOfMonth;
    QComboBox* oMonthly;
    QPushButton* addButton;
    // The options.
    QComboBox* TTitleDialog;
    QLineEdit* TDialogText;
    QCheckBox* TSpeakAlarm;
    QCheckBox* TDialogShow;
    QCheckBox* TimerOpenThis;
    kelDragFileTextField* TimerOpenThisPath;
    QComboBox* TimerPlaySound;
    QComboBox* TimerPlayTimes;
    QComboBox* iconPopUp;
    QPushButton* editTimesButton;
    QPushButton* applyButton;
    QPushButton* alarmsHelpButton;

    // The "Chimes" tab.
    QComboBox* ChimeMenuHour;
    QComboBox* ChimeMenuQuarter;
    QComboBox* ChimeMenuHalf;
    QComboBox* ChimeMenu3Quarter;
    QButtonGroup* ChimeOnlyOnce; // ids 0 (one stroke) and 1 (one per hour)
    QCheckBox* SpeakHour;
    QPushButton* voiceSettingsButton;
    QComboBox* QuietStart;
    QComboBox* QuietEnd;
    QPushButton* chimesHelpButton;

signals:
    // The window became the active one.
    void becameKey();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeAlarmsTab(const TableServices& tables, const Localized& text);
    QWidget* makeChimesTab(const Localized& text);
};
