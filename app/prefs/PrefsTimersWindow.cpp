/*
 * Builds the whole widget tree of the preferences window in one pass: the constructor calls one
 * builder per tab, and between them the two builders assign the control pointers the panes later
 * use. Nothing is connected and no stored setting is read here, so the controls start with only
 * their fixed items and default states. What the panes rely on is set up along the way: object
 * names, item data, button ids and the "tag" property. After construction the only behaviour left
 * is the activation signal.
 */
#include "PrefsTimersWindow.h"

#include "AlarmRecordBuilder.h"
#include "DeletableTableView.h"
#include "kelDragFileTextField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returns the pointer with its concrete type, so a control can be created, named and assigned to
// its typed member in one expression.
template <typename Widget>
Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// The pop-up comes back empty; only the width is fixed here, so that it does not depend on the
// items added later.
QComboBox* soundPopUp(QWidget* parent, const QString& name)
{
    auto* popUp = named(new QComboBox(parent), name);
    popUp->setMinimumWidth(220);
    return popUp;
}

// A quiet-hours tag in the locale's short time, without seconds.
QString quietTitle(int tag, const QLocale& locale)
{
    // A tag splits by division and remainder: 1330 gives 1330 / 100 = 13 and 1330 % 100 = 30, so
    // 13:30. If the locale's short format has a lower-case "s", the title falls back to the
    // 24-hour "HH:mm" instead of showing seconds.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    return locale.toString(QTime(tag / 100, tag % 100), format.contains(u's') ? u"HH:mm"_s : format);
}

} // namespace

// Qt::Window keeps this a top-level window even when a parent is given. The builders can return
// pages without a parent because addTab() takes them over; the order of the two calls makes Alarms
// index 0 and Chimes index 1.
PrefsTimersWindow::PrefsTimersWindow(const TableServices& tables, const Localized& localized, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"PrefsTimers"_s);
    setWindowTitle(localized(u"Alarms & Chimes"_s));
    tabs = named(new QTabWidget(this), u"tabs"_s);
    tabs->addTab(makeAlarmsTab(tables, localized), localized(u"Alarms"_s));
    tabs->addTab(makeChimesTab(localized), localized(u"Chimes"_s));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

// Each control is created with its group box as parent, which owns it and deletes it. No tab order
// is set, so the keyboard focus follows the order of creation: changing that order changes how the
// user tabs through the page.
QWidget* PrefsTimersWindow::makeAlarmsTab(const TableServices& tables, const Localized& text)
{
    auto* tab = new QWidget;

    oTableView = named(new DeletableTableView(tables, tab), u"oTableView"_s);
    oTableView->setMinimumHeight(140);
    oTableView->horizontalHeader()->setStretchLastSection(true);
    // Several rows can be selected at once, so code that reads the selection must not assume a
    // single row.
    oTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A single click only selects a row; a cell opens for editing on a double click or the
    // platform's edit key.
    oTableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

    auto* editor = new QGroupBox(text(u"New alarm"_s), tab);
    Repeat = named(new QComboBox(editor), u"Repeat"_s);
    // An item with an empty title stands for a separator. Separators take up an index in the
    // pop-up too, so an index is not a repeat type: read the type from the item data.
    for (const AlarmRecordBuilder::RepeatItem& item : AlarmRecordBuilder::repeatItems()) {
        if (item.title[0] == 0)
            Repeat->insertSeparator(Repeat->count());
        else
            Repeat->addItem(text(QString::fromUtf16(item.title)), item.tag);
    }
    WarnmeAtTime = named(new QLineEdit(editor), u"WarnmeAtTime"_s);
    WarnmeAtTime->setPlaceholderText(text(u"3:30 PM, or 30 June 2026 15:30"_s));
    WarnmeAtTime->setMinimumWidth(200);
    addButton = named(new QPushButton(text(u"Add"_s), editor), u"addButton"_s);
    addButton->setAutoDefault(false);

    auto* days = new QHBoxLayout;
    const QLocale locale;
    // The list position, the "tag" property and the day number are all the same value, with Sunday
    // first in every locale. Day 0 asks Qt for day 7, while days 1 to 6 pass unchanged.
    for (int day = 0; day < 7; ++day) {
        // Qt counts the days from Monday (1) to Sunday (7).
        auto* box = new QCheckBox(locale.dayName(day == 0 ? 7 : day, QLocale::ShortFormat), editor);
        box->setObjectName(u"oDayOfWeek%1"_s.arg(day));
        box->setProperty("tag", day);
        oDayOfWeek << box;
        days->addWidget(box);
    }
    days->addStretch(1);

    oDayOfMonth = named(new QLineEdit(editor), u"oDayOfMonth"_s);
    // The validator only limits typing to 0 to 99. It knows nothing of month lengths, and the
    // field can still be empty, so whoever reads it has to handle both.
    oDayOfMonth->setValidator(new QIntValidator(0, 99, oDayOfMonth));
    oDayOfMonth->setMaximumWidth(50);
    oMonthly = named(new QComboBox(editor), u"oMonthly"_s);

    auto* editorGrid = new QGridLayout(editor);
    editorGrid->addWidget(new QLabel(text(u"Repeat:"_s), editor), 0, 0);
    editorGrid->addWidget(Repeat, 0, 1);
    editorGrid->addWidget(new QLabel(text(u"Time:"_s), editor), 0, 2);
    editorGrid->addWidget(WarnmeAtTime, 0, 3);
    editorGrid->addWidget(addButton, 0, 4);
    editorGrid->addWidget(new QLabel(text(u"Days:"_s), editor), 1, 0);
    editorGrid->addLayout(days, 1, 1, 1, 4);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(oDayOfMonth);
    dateRow->addWidget(oMonthly);
    dateRow->addStretch(1);
    editorGrid->addWidget(new QLabel(text(u"Day:"_s), editor), 2, 0);
    editorGrid->addLayout(dateRow, 2, 1, 1, 4);
    // Column 3 holds the time field, which therefore takes the spare width.
    editorGrid->setColumnStretch(3, 1);

    auto* options = new QGroupBox(text(u"Every new alarm"_s), tab);
    TTitleDialog = named(new QComboBox(options), u"TTitleDialog"_s);
    TTitleDialog->setMinimumWidth(200);
    TDialogText = named(new QLineEdit(options), u"TDialogText"_s);
    TSpeakAlarm = named(new QCheckBox(text(u"Speak"_s), options), u"TSpeakAlarm"_s);
    TDialogShow = named(new QCheckBox(text(u"Show the alarm window"_s), options), u"TDialogShow"_s);
    TimerOpenThis = named(new QCheckBox(text(u"Open:"_s), options), u"TimerOpenThis"_s);
    TimerOpenThisPath = named(new kelDragFileTextField(options), u"TimerOpenThisPath"_s);
    TimerPlaySound = soundPopUp(options, u"TimerPlaySound"_s);
    TimerPlayTimes = named(new QComboBox(options), u"TimerPlayTimes"_s);
    // These items carry no data: the play count is the index plus one, so index 2 reads "3 times".
    // The number is put in after the translation, which lets a translation place %1 where it needs
    // it.
    for (int plays = 1; plays <= 10; ++plays)
        TimerPlayTimes->addItem(plays == 1 ? text(u"Once"_s) : text(u"%1 times"_s).arg(plays));
    iconPopUp = named(new QComboBox(options), u"iconPopUp"_s);
    iconPopUp->addItem(text(u"Red alarm clock"_s), 0);
    iconPopUp->addItem(text(u"Push pin"_s), 1);
    editTimesButton = named(new QPushButton(text(u"Durations…"_s), options), u"editTimesButton"_s);
    applyButton = named(new QPushButton(text(u"Apply"_s), options), u"applyButton"_s);
    alarmsHelpButton = named(new QPushButton(text(u"Help"_s), options), u"alarmsHelpButton"_s);
    for (QPushButton* button : {editTimesButton, applyButton, alarmsHelpButton})
        button->setAutoDefault(false);

    auto* optionsGrid = new QGridLayout(options);
    optionsGrid->addWidget(new QLabel(text(u"Title:"_s), options), 0, 0);
    optionsGrid->addWidget(TTitleDialog, 0, 1);
    optionsGrid->addWidget(TSpeakAlarm, 0, 2);
    optionsGrid->addWidget(TDialogShow, 0, 3);
    optionsGrid->addWidget(new QLabel(text(u"Message:"_s), options), 1, 0);
    optionsGrid->addWidget(TDialogText, 1, 1, 1, 3);
    // The check box stands in the label column, as its own text labels the path field beside it.
    optionsGrid->addWidget(TimerOpenThis, 2, 0);
    optionsGrid->addWidget(TimerOpenThisPath, 2, 1, 1, 3);
    optionsGrid->addWidget(new QLabel(text(u"Sound:"_s), options), 3, 0);
    optionsGrid->addWidget(TimerPlaySound, 3, 1);
    optionsGrid->addWidget(TimerPlayTimes, 3, 2);
    optionsGrid->addWidget(iconPopUp, 3, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(editTimesButton);
    buttons->addStretch(1);
    buttons->addWidget(alarmsHelpButton);
    buttons->addWidget(applyButton);
    optionsGrid->addLayout(buttons, 4, 0, 1, 4);
    optionsGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(tab);
    // Only the table has a stretch factor, so extra window height goes to the list and not to the
    // two group boxes.
    layout->addWidget(oTableView, 1);
    layout->addWidget(editor);
    layout->addWidget(options);
    return tab;
}

QWidget* PrefsTimersWindow::makeChimesTab(const Localized& text)
{
    auto* tab = new QWidget;

    auto* sounds = new QGroupBox(text(u"Sounds"_s), tab);
    ChimeMenuHour = soundPopUp(sounds, u"ChimeMenuHour"_s);
    ChimeMenuQuarter = soundPopUp(sounds, u"ChimeMenuQuarter"_s);
    ChimeMenuHalf = soundPopUp(sounds, u"ChimeMenuHalf"_s);
    ChimeMenu3Quarter = soundPopUp(sounds, u"ChimeMenu3Quarter"_s);
    auto* soundForm = new QFormLayout(sounds);
    soundForm->addRow(text(u"On the hour:"_s), ChimeMenuHour);
    soundForm->addRow(text(u"Quarter past:"_s), ChimeMenuQuarter);
    soundForm->addRow(text(u"Half past:"_s), ChimeMenuHalf);
    soundForm->addRow(text(u"Quarter to:"_s), ChimeMenu3Quarter);

    auto* hour = new QGroupBox(text(u"The hour"_s), tab);
    // The group is not a widget and draws nothing; it keeps the two buttons exclusive and maps
    // them to ids. The ids are given explicitly because Qt would otherwise assign negative ones.
    // Neither button is checked here, so checkedId() is -1 until one is chosen.
    ChimeOnlyOnce = new QButtonGroup(hour);
    auto* once = named(new QRadioButton(text(u"Strike once"_s), hour), u"ChimeOnlyOnce0"_s);
    auto* perHour = named(new QRadioButton(text(u"Strike the hours"_s), hour), u"ChimeOnlyOnce1"_s);
    ChimeOnlyOnce->addButton(once, 0);
    ChimeOnlyOnce->addButton(perHour, 1);
    SpeakHour = named(new QCheckBox(text(u"Speak the hour"_s), hour), u"SpeakHour"_s);
    voiceSettingsButton = named(new QPushButton(text(u"Voice…"_s), hour), u"voiceSettingsButton"_s);
    voiceSettingsButton->setAutoDefault(false);
    auto* hourGrid = new QGridLayout(hour);
    hourGrid->addWidget(once, 0, 0);
    hourGrid->addWidget(perHour, 0, 1);
    hourGrid->addWidget(SpeakHour, 1, 0);
    // The alignment keeps the button at its natural width instead of filling the cell; the empty
    // column 2 takes the rest of the row.
    hourGrid->addWidget(voiceSettingsButton, 1, 1, Qt::AlignLeft);
    hourGrid->setColumnStretch(2, 1);

    auto* quiet = new QGroupBox(text(u"Quiet hours"_s), tab);
    QuietStart = named(new QComboBox(quiet), u"QuietStart"_s);
    QuietEnd = named(new QComboBox(quiet), u"QuietEnd"_s);
    const QLocale locale;
    QuietStart->addItem(text(u"None"_s), 0);
    // Each item's tag is its time as hour * 100 + minute; midnight cannot
    // start the quiet hours, as its tag 0 means none.
    for (int half = 0; half < 48; ++half) {
        // Half-hour 17 gives 8 * 100 + 30 = 830, and the last one, 47, gives 2330. Tags are not
        // evenly spaced (830 is followed by 900), so they can be compared but not subtracted to
        // get minutes.
        const int tag = (half / 2) * 100 + (half % 2) * 30;
        if (tag != 0)
            QuietStart->addItem(quietTitle(tag, locale), tag);
        // The end list does include midnight, at index 0 where the start list has "None". From
        // index 1 on, both lists hold the same time at the same index.
        QuietEnd->addItem(quietTitle(tag, locale), tag);
    }
    auto* quietRow = new QHBoxLayout(quiet);
    quietRow->addWidget(new QLabel(text(u"From"_s), quiet));
    quietRow->addWidget(QuietStart);
    quietRow->addWidget(new QLabel(text(u"to"_s), quiet));
    quietRow->addWidget(QuietEnd);
    quietRow->addStretch(1);

    chimesHelpButton = named(new QPushButton(text(u"Help"_s), tab), u"chimesHelpButton"_s);
    chimesHelpButton->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(chimesHelpButton);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(sounds);
    layout->addWidget(hour);
    layout->addWidget(quiet);
    // The stretch keeps the groups together at the top and pushes the help button to the bottom
    // edge.
    layout->addStretch(1);
    layout->addLayout(bottom);
    return tab;
}

void PrefsTimersWindow::changeEvent(QEvent* event)
{
    // Qt sends ActivationChange both when the window gains and when it loses activation; the
    // second test lets only the gain through. The signal is thus repeated each time the user comes
    // back to the window, so its receivers must bear being called again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit becameKey();
    // The base class gets every change event, including those that raised the signal.
    QWidget::changeEvent(event);
}
