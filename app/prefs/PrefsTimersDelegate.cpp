// The alarms tab: the recurring alarms, the editor of a new one and the
// options every new alarm takes. The chimes tab is PrefsTChimesDelegate's.

#include "PrefsTimersDelegate.h"

#include "AlarmRecordBuilder.h"
#include "AppLog.h"
#include "DeletableTableView.h"
#include "PrefsTChimesDelegate.h"
#include "PrefsTimersWindow.h"
#include "RecurringAlarmsTable.h"
#include "SoundPopUps.h"
#include "SuiteSounds.h"
#include "TovanaNotifications.h"
#include "WarnMeEditorControllers.h"
#include "WarnMeLists.h"
#include "kelApplHelp.h"
#include "kelDragFileTextField.h"

#include "bundle/Bundle.h"
#include "calendar/DateTimeReading.h"
#include "dialogs/AlertPanel.h"
#include "dialogs/FilePanel.h"
#include "notify/DistributedNotificationCenter.h"
#include "notify/Notification.h"
#include "notify/NotificationCenter.h"
#include "notify/WindowCloseNotices.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/Sound.h"
#include "sound/SoundService.h"
#include "time/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using tovana::Notification;

namespace {

// Serves twice in LoadWarningTitleMenu(): as the name of the titles list to load, and as the name
// of the plist looked up in the bundle.
const QString warningTitlesName = u"WarningTitles"_s;
constexpr int alarmsTab = 0;

} // namespace

PrefsTimersDelegate::PrefsTimersDelegate(const Tovana2Services& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    // Owned by this object and deleted in the destructor. The second argument lets the window
    // translate its texts through the same bundle as this class.
    m_window = new PrefsTimersWindow({services.clock, services.keyRepeat, services.sound},
                                     [this](const QString& key) { return localized(key); });
    RecurringAlarmsTable::Hooks hooks;
    // This post carries no record. WarnMeAt() posts the same notification with a record attached
    // when a one-time alarm is set, so a listener has to tell the two apart by the payload.
    hooks.saved = [this] {
        if (const tovana::Status posted = m_services.notifications.post(TovanaWarnmeAtdateNotification); !posted)
            tovana::logLine(lcApp(), u"The clock is not told of the recurring alarms: %1"_s.arg(posted.error()));
    };
    hooks.failed = [this](const QString& path) { showWriteFailure(path); };
    hooks.localized = [this](const QString& key) { return localized(key); };
    m_table = std::make_unique<RecurringAlarmsTable>(RecurringAlarmsFile(), services.clock, hooks);
    // One table object serves as both the Qt model and the data source of the view. The model is
    // set before connectControls() runs, because setModel() gives the view a new selection model
    // and a connection made earlier would listen to the old one.
    m_window->oTableView->setModel(m_table.get());
    m_window->oTableView->setDataSource(m_table.get());
    m_window->oTableView->setRowsReorderable(true);
    // The chimes share this window and keep a reference to it, so they are made after it and
    // destroyed before it.
    m_chimes = std::make_unique<PrefsTChimesDelegate>(services, *m_window);
    awakeFromNib();
}

PrefsTimersDelegate::~PrefsTimersDelegate()
{
    // The sheets are children of the window; their controllers go first.
    m_durationsEditor.reset();
    m_titlesEditor.reset();
    // m_chimes refers to the window and must go before it. The table, a member, is released after
    // this body, so the view is gone before its model.
    m_chimes.reset();
    delete m_window;
}

PrefsTimersWindow& PrefsTimersDelegate::window() const { return *m_window; }

tovana::SettingsDomain& PrefsTimersDelegate::suite() const { return m_services.settings.standard(); }

QString PrefsTimersDelegate::localized(const QString& key) const { return m_services.bundle.localizedString(key); }

void PrefsTimersDelegate::awakeFromNib()
{
    PrefsTimersWindow& w = *m_window;
    const QLocale locale;
    // January is added first, so an item's index is the month minus one; AddEvent() and the
    // selection handler convert on that basis.
    for (int month = 1; month <= 12; ++month)
        w.oMonthly->addItem(locale.standaloneMonthName(month, QLocale::LongFormat));
    selectRepeatType(AlarmRepeat::OnDays);
    // Converted to the system zone before the date is taken, so that the day is the user's own
    // near midnight. On 31 March the fields show "31" and item 2.
    const QDate today = m_services.clock.now().toTimeZone(QTimeZone::systemTimeZone()).date();
    w.oDayOfMonth->setText(QString::number(today.day()));
    w.oMonthly->setCurrentIndex(today.month() - 1);

    m_services.localNotifications.addObserver(
        this, tovana::WindowCloseNotices::WindowWillCloseNotification, [this](const Notification& notification) {
            // Unlike the chimes, this pane reacts to the closing of its own window alone. The cast
            // makes the compared pointer a plain QWidget one.
            if (notification.object == tovana::NotificationObject(static_cast<const QWidget*>(m_window.data())))
                windowWillClose();
        });
    if (const tovana::Status observed = m_services.notifications.addObserver(
            this, TovanaLoadTimerOptionsNotification,
            [this](const Notification&) {
                // Must come before the load, which puts the stored texts back into the fields and
                // clears their modified flags: a message being typed when another program
                // announces a change would be lost.
                commitEditedFields();
                LoadTimerOptions();
            });
        !observed)
        tovana::logLine(lcApp(), u"The alarm options will not follow other programs: %1"_s.arg(observed.error()));

    // Both pop-ups need their items before LoadTimerOptions() can select the stored sound and
    // title in them.
    SoundPopUps::fill(w.TimerPlaySound, [this](const QString& key) { return localized(key); });
    LoadWarningTitleMenu();
    LoadTimerOptions();
    loadRecurringTimes();
    selectIcon();
    w.oTableView->setColumnWidth(0, 150);
    w.oTableView->setColumnWidth(1, 120);
    w.oTableView->setColumnWidth(2, 130);
    w.oTableView->setColumnWidth(3, 150);
    w.oTableView->setColumnWidth(4, 120);
    // Last, so that none of the handlers runs while the window is still being set up.
    connectControls();
}

void PrefsTimersDelegate::connectControls()
{
    PrefsTimersWindow& w = *m_window;
    connect(w.Repeat, &QComboBox::activated, this, [this] { Repeating(m_window->Repeat); });
    for (QCheckBox* box : w.oDayOfWeek)
        connect(box, &QCheckBox::clicked, this, [this, box] { Repeating(box); });
    connect(w.addButton, &QPushButton::clicked, this, &PrefsTimersDelegate::WarnMeAt);
    connect(w.WarnmeAtTime, &QLineEdit::returnPressed, this, &PrefsTimersDelegate::WarnMeAt);
    // "Customize..." is a command, not a title. The pop-up goes back to the last real title before
    // the sheet opens, so a cancelled sheet leaves a valid choice showing. m_lastTitle follows the
    // other items only.
    connect(w.TTitleDialog, &QComboBox::activated, this, [this](int index) {
        if (index == m_customizeItem) {
            m_window->TTitleDialog->setCurrentIndex(m_lastTitle);
            EditTitles();
            return;
        }
        m_lastTitle = index;
    });
    connect(w.TimerOpenThis, &QCheckBox::clicked, this, [this] { SetTimerOptions(m_window->TimerOpenThis); });
    // Return finishes editing even when nothing was typed. Without the modified test, that alone
    // would reach SetTimerOptions(), which ticks the "open" box for any path it is sent.
    connect(w.TimerOpenThisPath, &QLineEdit::editingFinished, this, [this] {
        if (m_window->TimerOpenThisPath->isModified())
            SetTimerOptions(m_window->TimerOpenThisPath);
    });
    connect(w.TimerOpenThisPath, &kelDragFileTextField::addressDropped, this,
            [this] { SetTimerOptions(m_window->TimerOpenThisPath); });
    connect(w.iconPopUp, &QComboBox::activated, this, [this] { SetTimerOptions(m_window->iconPopUp); });
    connect(w.TimerPlaySound, &QComboBox::activated, this, &PrefsTimersDelegate::menuSelected);
    connect(w.editTimesButton, &QPushButton::clicked, this, &PrefsTimersDelegate::EditTimes);
    connect(w.applyButton, &QPushButton::clicked, this, &PrefsTimersDelegate::ApplySettings);
    connect(w.alarmsHelpButton, &QPushButton::clicked, this, &PrefsTimersDelegate::ShowHelp);
    connect(w.oTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PrefsTimersDelegate::tableViewSelectionDidChange);
    // Options changed elsewhere while the window was in the background show up as soon as it is
    // used again.
    connect(m_window, &PrefsTimersWindow::becameKey, this, [this] {
        tovana::debugLine(lcApp(), u"TimerOpenThisPath delegatge %1"_s.arg(u"PrefsTimersDelegate"_s));
        LoadTimerOptions();
    });
}

void PrefsTimersDelegate::showPanel()
{
    m_window->tabs->setCurrentIndex(alarmsTab);
    // show() would leave a minimised window minimised; showNormal() brings it back.
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->oTableView->viewport()->update();
}

// --- The options ------------------------------------------------------------

void PrefsTimersDelegate::selectTitle(const QString& title)
{
    QComboBox* popUp = m_window->TTitleDialog;
    int index = -1;
    // The separator's empty text is no title.
    for (int i = 0; !title.isEmpty() && i < popUp->count() && i != m_customizeItem; ++i) {
        if (popUp->itemText(i) == title) {
            index = i;
            break;
        }
    }
    // An empty or unknown title falls back to the second item, or to the first when there is no
    // second. A stored "Tea" that is no longer in the list leaves index at -1 and so shows item 1.
    if (index < 0)
        index = popUp->count() > 1 ? 1 : 0;
    popUp->setCurrentIndex(index);
    m_lastTitle = index;
}

void PrefsTimersDelegate::LoadWarningTitleMenu()
{
    QComboBox* popUp = m_window->TTitleDialog;
    // Selection is not restored here: clear() drops it and m_lastTitle may be stale, so callers
    // have to follow up with selectTitle(), directly or through LoadTimerOptions().
    const QStringList titles =
        loadWarnMeTitles(warningTitlesName, m_services.bundle.pathForResource(warningTitlesName, u"plist"_s));
    popUp->clear();
    auto* model = qobject_cast<QStandardItemModel*>(popUp->model());
    for (const QString& title : titles) {
        popUp->addItem(title);
        // Titles that begin with a dash are disabled, so the user cannot pick them. The cast holds
        // for the combo box's default model; with another model they would stay selectable.
        if (title.startsWith(u'-') && model)
            model->item(popUp->count() - 1)->setEnabled(false);
    }
    popUp->insertSeparator(popUp->count());
    popUp->addItem(localized(u"Customize..."_s));
    // With five titles at 0 to 4 the separator is 5 and this is 6. Other methods use it both to
    // recognise the command and as the end of the titles, so whoever inserts an item before it
    // must raise it.
    m_customizeItem = popUp->count() - 1;
}

void PrefsTimersDelegate::LoadTimerOptions()
{
    tovana::SettingsDomain& settings = suite();
    // When the refresh fails, the values already in memory are shown instead.
    if (const tovana::Status read = settings.refresh(); !read)
        tovana::logLine(lcApp(), u"The alarm options are read from memory: %1"_s.arg(read.error()));
    PrefsTimersWindow& w = *m_window;
    selectTitle(settings.string(u"TimerTitle"_s).value_or(QString()));
    // An absent key leaves the field as it is, while a stored empty message clears it.
    if (const std::optional<QString> message = settings.string(u"TimerMessages"_s))
        w.TDialogText->setText(*message);
    // setText() resets the flag by itself, but it is skipped when the key is absent; either way
    // the field now counts as unedited for commitEditedFields().
    w.TDialogText->setModified(false);
    // What the clock will play: the same reader, so an absent key shows the
    // suite's own sound and an empty one no sound.
    SoundPopUps::select(w.TimerPlaySound, soundPathSetting(settings, u"CustomSoundPath"_s));
    m_lastSound = w.TimerPlaySound->currentIndex();
    const qint64 plays = settings.integer(u"TimerPlaySoundxTimes"_s).value_or(0);
    // The stored number is an item index. One outside the pop-up shows item 1, while a missing key
    // counts as 0: with four items, 3 shows item 3 and 7 or -1 shows item 1. The range is tested
    // on the 64-bit value before it is narrowed.
    w.TimerPlayTimes->setCurrentIndex(plays < 0 || plays >= w.TimerPlayTimes->count() ? 1 : int(plays));
    w.TimerOpenThis->setChecked(settings.boolean(u"TimerOpenThis"_s).value_or(false));
    if (const std::optional<QString> path = settings.string(u"TimerOpenThisPath"_s))
        w.TimerOpenThisPath->setText(*path);
    w.TimerOpenThisPath->setModified(false);
    w.TSpeakAlarm->setChecked(settings.boolean(u"TSpeakAlarm"_s).value_or(false));
    w.TDialogShow->setChecked(settings.boolean(u"TimerShowDialog"_s).value_or(false));
    // With none of the three visible or spoken notices on, the dialog is ticked. This changes the
    // control, not the stored value, which follows at the next save.
    if (!w.TSpeakAlarm->isChecked() && !w.TDialogShow->isChecked() && !w.TimerOpenThis->isChecked())
        w.TDialogShow->setChecked(true);
    // Brings the enabled state of the day, time and month fields in line with the repeat type that
    // is showing.
    Repeating(nullptr);
}

void PrefsTimersDelegate::commitEditedFields()
{
    // Writes only the texts the user has changed. Untouched fields are left out, so that they do
    // not overwrite what another program has just stored.
    PrefsTimersWindow& w = *m_window;
    tovana::SettingsDomain& settings = suite();
    bool committed = false;
    if (w.TDialogText->isModified()) {
        settings.setValue(u"TimerMessages"_s, w.TDialogText->text());
        committed = true;
    }
    // The path counts only while its box is ticked, matching SaveTimerOptions(), which removes the
    // key when the box is off.
    if (w.TimerOpenThisPath->isModified() && w.TimerOpenThis->isChecked()) {
        settings.setValue(u"TimerOpenThisPath"_s, w.TimerOpenThisPath->text());
        committed = true;
    }
    // Handed to the store right away, because the caller goes on to refresh the same domain.
    // Without an edit there is nothing to synchronise.
    if (committed) {
        if (const tovana::Status saved = settings.synchronise(); !saved)
            tovana::logLine(lcApp(), u"The alarm message is kept for later: %1"_s.arg(saved.error()));
    }
}

void PrefsTimersDelegate::SaveTimerOptions()
{
    PrefsTimersWindow& w = *m_window;
    tovana::SettingsDomain& settings = suite();
    const int title = w.TTitleDialog->currentIndex();
    // Both the index and the text are stored, but LoadTimerOptions() finds the title by its text,
    // so the list may be edited or reordered in between.
    settings.setValue(u"TTitleDialog"_s, title);
    settings.setValue(u"TimerTitle"_s, title >= 0 && title != m_customizeItem ? w.TTitleDialog->itemText(title) : QString());
    settings.setValue(u"TimerMessages"_s, w.TDialogText->text());
    // The text is stored now, so a later commitEditedFields() must not take it for a pending edit.
    w.TDialogText->setModified(false);
    // No sound is the empty text: without the key the clock would ring the
    // suite's own alarm.
    const QString sound = SoundPopUps::selectedPath(w.TimerPlaySound);
    settings.setValue(u"CustomSoundPath"_s, sound);
    settings.setValue(u"TimerPlaySoundxTimes"_s, w.TimerPlayTimes->currentIndex());
    settings.setValue(u"TimerOpenThis"_s, w.TimerOpenThis->isChecked());
    // With the box off the key is removed, not emptied. A later load then leaves the path field
    // untouched.
    if (w.TimerOpenThis->isChecked())
        settings.setValue(u"TimerOpenThisPath"_s, w.TimerOpenThisPath->text());
    else
        settings.remove(u"TimerOpenThisPath"_s);
    w.TimerOpenThisPath->setModified(false);
    settings.setValue(u"TimerShowDialog"_s, w.TDialogShow->isChecked());
    settings.setValue(u"TSpeakAlarm"_s, w.TSpeakAlarm->isChecked());

    // A warning, not a refusal: the values are already set and are synchronised below whatever the
    // user answers. It appears when there is no sound and the dialog, open and speak boxes are all
    // off.
    if (sound.isEmpty() && !w.TDialogShow->isChecked() && !w.TimerOpenThis->isChecked()
        && !w.TSpeakAlarm->isChecked())
        m_services.alerts.show({localized(u"No notification selected"_s),
                                localized(u"Please select Play sound and/or Show dialog and/or Open Document/Script or "
                                          u"warn me notification will not alert you."_s),
                                localized(u"OK"_s), {}, {}},
                               this, [](tovana::AlertPanel::Answer) {});
    if (const tovana::Status saved = settings.synchronise(); !saved)
        tovana::logLine(lcApp(), u"The alarm options are written later: %1"_s.arg(saved.error()));
    tovana::debugLine(lcApp(), u"end of SaveTimerOptions"_s, 2);
}

void PrefsTimersDelegate::selectIcon()
{
    QComboBox* popUp = m_window->iconPopUp;
    alarmIconIndex = int(suite().integer(u"alarmIconIndex"_s).value_or(0));
    // An index outside the pop-up shows the first icon, while alarmIconIndex keeps the stored
    // number until the user picks another.
    popUp->setCurrentIndex(alarmIconIndex >= 0 && alarmIconIndex < popUp->count() ? alarmIconIndex : 0);
    const struct {
        int item;
        const char16_t* image;
    } images[] = {{0, u"alarm_red"}, {1, u"PushPinAlarm"}};
    for (const auto& image : images) {
        const QString path = m_services.bundle.pathForResource(QString::fromUtf16(image.image), u"png"_s);
        // An image the bundle lacks leaves its item with the text alone.
        if (!path.isEmpty())
            popUp->setItemIcon(image.item, QIcon(path));
    }
}

void PrefsTimersDelegate::saveAndAnnounce()
{
    // Saved before the announcement, so that a listener that reloads on hearing it can find the
    // new values.
    SaveTimerOptions();
    if (const tovana::Status posted = m_services.notifications.post(TovanaLoadTimerOptionsNotification); !posted)
        tovana::logLine(lcApp(), u"The clock is not told of the alarm options: %1"_s.arg(posted.error()));
}

void PrefsTimersDelegate::SetTimerOptions(QObject* sender)
{
    // The sender decides which related control is adjusted first; all cases then end in the same
    // save and announcement, except that ticking the "open" box waits for the file panel.
    PrefsTimersWindow& w = *m_window;
    const auto saveAndPost = [this] { saveAndAnnounce(); };
    if (sender == w.iconPopUp) {
        // The item's data is what gets stored, while selectIcon() uses the stored number as an
        // index. Each item's data therefore has to equal its position.
        alarmIconIndex = w.iconPopUp->currentData().toInt();
        suite().setValue(u"alarmIconIndex"_s, alarmIconIndex);
    } else if (sender == w.TimerOpenThisPath) {
        // Giving a path implies wanting it opened. The box must be ticked before the save, which
        // would otherwise remove the path.
        w.TimerOpenThis->setChecked(true);
    } else if (sender == w.TimerOpenThis) {
        if (!w.TimerOpenThis->isChecked()) {
            w.TimerOpenThisPath->clear();
        } else {
            tovana::FilePanel::Request request;
            request.prompt = localized(u"Select Application"_s);
            // The panel starts in the folder of the current path, or gets no folder when the field
            // is empty.
            request.folder = w.TimerOpenThisPath->text().isEmpty() ? QString()
                                                                   : QFileInfo(w.TimerOpenThisPath->text()).path();
            m_services.filePanels.open(request, m_window, this,
                                       [this, saveAndPost](const tovana::FilePanel::Choice& choice) {
                                           // Cancelling unticks the box. Both outcomes are saved,
                                           // so the stored switch agrees with the one on screen.
                                           if (choice.accepted)
                                               m_window->TimerOpenThisPath->setText(choice.path);
                                           else
                                               m_window->TimerOpenThis->setChecked(false);
                                           saveAndPost();
                                       });
            // The save waits for the panel's answer; saving here would announce a ticked box with
            // the old path.
            return;
        }
    }
    saveAndPost();
}

// --- The alarm sound --------------------------------------------------------

void PrefsTimersDelegate::menuSelected(int index)
{
    // The earlier preview ends before another starts or the file panel opens.
    m_preview.stop();
    tovana::SettingsDomain& settings = suite();
    // m_lastSound is left alone on this path: it still names the item to return to if the pick is
    // cancelled.
    if (index == SoundPopUps::customFileItem) {
        getSoundFile();
        return;
    }
    // No sound is a choice like any other: the clock hears of it at once
    // instead of ringing the old sound until some other change.
    m_lastSound = index;
    const QString path = SoundPopUps::selectedPath(m_window->TimerPlaySound);
    settings.setValue(u"CustomSoundPath"_s, path);
    if (index != SoundPopUps::noSoundItem)
        m_preview.play(path);
    saveAndAnnounce();
}

void PrefsTimersDelegate::getSoundFile()
{
    // The path now stored is passed along to build the panel's request.
    const QString stored = suite().string(u"CustomSoundPath"_s).value_or(QString());
    const tovana::FilePanel::Request request =
        SoundPopUps::soundFileRequest(stored, localized(u"Select Sound (AIFF, MP3, WAV)"_s));
    m_services.filePanels.open(request, m_window, this, [this](const tovana::FilePanel::Choice& choice) {
        QComboBox* popUp = m_window->TimerPlaySound;
        if (!choice.accepted) {
            // The pick was cancelled: the sound stays what it was.
            popUp->setCurrentIndex(m_lastSound);
            return;
        }
        suite().setValue(u"CustomSoundPath"_s, choice.path);
        // The custom item must carry the path before the save, since SaveTimerOptions() takes the
        // sound from the pop-up and not from the value set above.
        SoundPopUps::attachToCustomItem(popUp, choice.path);
        popUp->setCurrentIndex(SoundPopUps::customFileItem);
        m_lastSound = SoundPopUps::customFileItem;
        m_preview.play(choice.path);
        saveAndAnnounce();
    });
}

// --- The editor of a new alarm ----------------------------------------------

int PrefsTimersDelegate::selectedRepeatType() const
{
    // The type is the data of the chosen item, not its position. With no item selected the data is
    // invalid and the alarm counts as one on chosen weekdays.
    const QVariant tag = m_window->Repeat->currentData();
    return tag.isValid() ? tag.toInt() : AlarmRepeat::OnDays;
}

void PrefsTimersDelegate::selectRepeatType(int type)
{
    // A type the pop-up does not offer leaves the current choice in place.
    const int index = m_window->Repeat->findData(type);
    if (index >= 0)
        m_window->Repeat->setCurrentIndex(index);
}

void PrefsTimersDelegate::setDaysOfWeek(const QString& days)
{
    // Every box is set, so days missing from the text are unticked. setChecked() does not emit
    // clicked, so Repeating() is not called back.
    const QList<int> checked = AlarmRecordBuilder::daysOf(days);
    for (QCheckBox* box : m_window->oDayOfWeek)
        box->setChecked(checked.contains(box->property("tag").toInt()));
}

void PrefsTimersDelegate::Repeating(QObject* sender)
{
    PrefsTimersWindow& w = *m_window;
    // A weekday box changes nothing else in the editor. A null sender means the call came from
    // code, and the fields are brought up to date.
    if (sender && w.oDayOfWeek.contains(qobject_cast<QCheckBox*>(sender)))
        return;
    const int type = selectedRepeatType();
    const std::optional<AlarmRecordBuilder::FieldStates> fields = AlarmRecordBuilder::fieldStatesFor(type);
    // A type the builder does not know leaves all fields as they were.
    if (!fields)
        return;
    for (QCheckBox* box : w.oDayOfWeek)
        box->setEnabled(fields->weekdays);
    // A type with fixed days overwrites the ticks to show them; any other type keeps what the user
    // had ticked.
    if (const QString days = AlarmRecordBuilder::fixedDaysOf(type); !days.isEmpty())
        setDaysOfWeek(days);
    w.WarnmeAtTime->setEnabled(fields->time);
    w.oDayOfMonth->setEnabled(fields->dayOfMonth);
    w.oMonthly->setEnabled(fields->month);
}

void PrefsTimersDelegate::WarnMeAt()
{
    PrefsTimersWindow& w = *m_window;
    const int type = selectedRepeatType();
    // Saved before the time is read, so the chosen options are kept even when the alarm itself is
    // turned down below.
    SaveTimerOptions();
    const QString text = w.WarnmeAtTime->text();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = m_services.clock.now();

    QDateTime date;
    // Negative types are set off by an event, not by a time, so the time field is not read. Their
    // record still needs a date and gets noon today in the system zone.
    if (type < 0) {
        date = QDateTime(now.toTimeZone(zone).date(), QTime(12, 0), zone);
        tovana::debugLine(lcApp(), type == AlarmRepeat::Wake ? u"warnme on wake"_s : u"warnme on network change"_s);
    } else {
        if (text.trimmed().isEmpty()) {
            tovana::logLine(lcApp(), u"Error no time of day give for alert"_s);
            m_services.sound.systemBeep();
            return;
        }
        tovana::logLine(lcApp(), u"Alert index type= %1 %2"_s.arg(type).arg(text));
        // The text is read relative to now and in the system zone, the same zone used to write the
        // time back into the field.
        const tovana::Result<QDateTime> read = tovana::readDateAndTime(text, now, zone);
        if (!read) {
            tovana::logLine(lcApp(), u"The alarm's time is not understood: %1"_s.arg(read.error()));
            m_services.sound.systemBeep();
            return;
        }
        date = *read;
        // Rewriting the field shows the user how the text was understood.
        w.WarnmeAtTime->setText(tovana::timeOfDayText(date, zone));
        if (type == AlarmRepeat::Once) {
            const QDate day = date.toTimeZone(zone).date();
            // AddEvent() takes day and month from these controls, not from the date, so they have
            // to be set first. A date on 3 May puts "3" in the day field and selects item 4.
            w.oDayOfMonth->setText(QString::number(day.day()));
            w.oMonthly->setCurrentIndex(day.month() - 1);
            const std::optional<AlarmRecord> record = AddEvent(date);
            if (!record)
                return;
            tovana::logLine(lcApp(), u"warnme at: [%1] %2 %3"_s.arg(w.WarnmeAtTime->text(), text,
                                                                    date.toUTC().toString(Qt::ISODate)));
            // A one-time alarm is not put in the recurring list and not saved with it; it travels
            // to the clock as the payload of this notification. If the post fails, the failure is
            // logged.
            if (const tovana::Status posted =
                    m_services.notifications.post(TovanaWarnmeAtdateNotification, std::nullopt, *record);
                !posted)
                tovana::logLine(lcApp(), u"The alarm is not sent to the clock: %1"_s.arg(posted.error()));
            return;
        }
    }
    // Nothing was added, and AddEvent() has already beeped and logged why. The editor keeps its
    // contents for another try.
    if (!AddEvent(date))
        return;
    // Goes back to the weekday type and enables its fields again, after the record was built from
    // the previous choice.
    selectRepeatType(AlarmRepeat::OnDays);
    Repeating(nullptr);
    // AddEvent() has only appended the record in memory; this writes the list.
    saveDocument();
}

std::optional<AlarmRecord> PrefsTimersDelegate::AddEvent(const QDateTime& date)
{
    PrefsTimersWindow& w = *m_window;
    // Gathers the controls into plain values, so that AlarmRecordBuilder can check and build the
    // record without knowing the window.
    AlarmRecordBuilder::Editor editor;
    editor.type = selectedRepeatType();
    for (QCheckBox* box : w.oDayOfWeek) {
        if (box->isChecked())
            editor.checkedDays << box->property("tag").toInt();
    }
    // Text that is not a number becomes 0; it is left to the builder to accept or reject it.
    editor.dayOfMonth = w.oDayOfMonth->text().trimmed().toInt();
    // Item 0 is January, so December, item 11, becomes 12.
    editor.month = w.oMonthly->currentIndex() + 1;
    editor.speak = w.TSpeakAlarm->isChecked();
    editor.dialog = w.TDialogShow->isChecked();
    editor.open = w.TimerOpenThis->isChecked();
    editor.extraPlays = w.TimerPlayTimes->currentIndex();
    editor.soundPath = SoundPopUps::selectedPath(w.TimerPlaySound);
    editor.openPath = w.TimerOpenThisPath->text();
    const int title = w.TTitleDialog->currentIndex();
    // The "Customize..." command counts as no title, just as in SaveTimerOptions().
    editor.title = title >= 0 && title != m_customizeItem ? w.TTitleDialog->itemText(title) : QString();
    editor.message = w.TDialogText->text();

    // At most one wake alarm and one network alarm are added to the list. The test looks for the
    // same type, so having one of them does not block the other. It runs before the record is
    // built, and nullopt tells WarnMeAt() to stop.
    if ((editor.type == AlarmRepeat::Wake || editor.type == AlarmRepeat::NetworkChange)
        && AlarmRecordBuilder::hasSingleOfType(m_table->records(), editor.type)) {
        const QString only = u"only one Sleep or one Network Alert supported"_s;
        tovana::logLine(lcApp(), only);
        m_services.sound.systemBeep();
        m_services.alerts.showSheet({localized(u"Already have one."_s), localized(only), localized(u"OK"_s), {}, {}},
                                    m_window, this, [](tovana::AlertPanel::Answer) {});
        return std::nullopt;
    }
    const tovana::Result<AlarmRecord> record =
        AlarmRecordBuilder::buildRecord(editor, date, QTimeZone::systemTimeZone());
    if (!record) {
        tovana::logLine(lcApp(), u"The alarm is not added: %1"_s.arg(record.error()));
        m_services.sound.systemBeep();
        return std::nullopt;
    }
    // One-time alarms are returned without being listed; WarnMeAt() sends them on. Others are
    // appended at the end, which is why the view scrolls to the bottom.
    if (editor.type != AlarmRepeat::Once) {
        m_table->append(*record);
        w.oTableView->scrollToBottom();
    }
    return *record;
}

// --- The list ---------------------------------------------------------------

void PrefsTimersDelegate::loadRecurringTimes() { m_table->loadRecurringTimes(); }

bool PrefsTimersDelegate::saveDocument() { return m_table->saveDocument(); }

void PrefsTimersDelegate::showWriteFailure(const QString& path)
{
    // Reached through the table's failed hook. The list in memory is not touched, so a later save
    // can try again.
    m_services.alerts.showSheet(
        {localized(u"Error writing file"_s),
         u"Unable to write: %1\nreoccuring alert list not saved."_s.arg(path), localized(u"OK"_s), {}, {}},
        m_window, this, [](tovana::AlertPanel::Answer) {});
}

void PrefsTimersDelegate::tableViewSelectionDidChange()
{
    const QList<int> rows = m_window->oTableView->selectedRows();
    // Clearing the selection leaves the editor as it is. The range test covers a selected row for
    // which the table has no record. With several rows selected, the first in the list is shown.
    if (rows.isEmpty() || rows.first() >= m_table->records().size())
        return;
    const AlarmRecord& record = m_table->records().at(rows.first());
    PrefsTimersWindow& w = *m_window;
    const int type = alarmInt(record, AlarmKey::RepeatEventType);
    // A type the pop-up lacks leaves both the choice and the enabled fields alone.
    if (w.Repeat->findData(type) >= 0) {
        selectRepeatType(type);
        Repeating(nullptr);
    }
    // Comes after Repeating(), which may have ticked the type's fixed days; the days held in the
    // record have the last word.
    if (type >= AlarmRepeat::OnDays && type <= AlarmRepeat::Weekends)
        setDaysOfWeek(alarmText(record, AlarmKey::Days));
    w.oDayOfMonth->setText(QString::number(alarmInt(record, AlarmKey::DayOfMonth)));
    const int month = alarmInt(record, AlarmKey::Month);
    // Months outside 1 to 12 show January: 12 gives item 11, and a missing month read as 0 gives
    // item 0.
    w.oMonthly->setCurrentIndex(month >= 1 && month <= 12 ? month - 1 : 0);
    w.TDialogText->setText(alarmText(record, AlarmKey::TimerMessages));
    QString title = alarmText(record, AlarmKey::TimerTitle);
    if (title.isEmpty())
        title = u"Tovana Warning…"_s;
    QComboBox* titles = w.TTitleDialog;
    int found = -1;
    // Unlike selectTitle(), the last match wins. The separator lies within the range, but its
    // empty text cannot match because an empty title was replaced above.
    for (int i = 0; i < m_customizeItem; ++i) {
        if (titles->itemText(i) == title)
            found = i;
    }
    if (found < 0) {
        // Before the separator and "Customize...".
        found = std::max(0, m_customizeItem - 1);
        // Puts a title the menu lacks after the last one. With the separator at 5 and
        // "Customize..." at 6, the title goes to 5 and the command moves to 7, hence the
        // increment. The extra title stays until LoadWarningTitleMenu() rebuilds the menu.
        titles->insertItem(found, title);
        ++m_customizeItem;
    }
    titles->setCurrentIndex(found);
    m_lastTitle = found;
    // This fills the controls without writing any setting, but the next SaveTimerOptions(), at the
    // latest when the window closes, stores the record's values as the options.
    SoundPopUps::select(w.TimerPlaySound, alarmText(record, AlarmKey::CustomSoundPath));
    m_lastSound = w.TimerPlaySound->currentIndex();
    const int plays = alarmInt(record, AlarmKey::TimerPlaySoundxTimes);
    // The same range rule as in LoadTimerOptions().
    w.TimerPlayTimes->setCurrentIndex(plays < 0 || plays >= w.TimerPlayTimes->count() ? 1 : plays);
    // A record without a path leaves the field as it was.
    if (const QString path = alarmText(record, AlarmKey::TimerOpenThisPath); !path.isEmpty())
        w.TimerOpenThisPath->setText(path);
    // Wake and network alarms carry only a stand-by noon date, so their time is not shown.
    if (const QDateTime fire = alarmFireDate(record);
        fire.isValid() && type != AlarmRepeat::Wake && type != AlarmRepeat::NetworkChange)
        w.WarnmeAtTime->setText(tovana::timeOfDayText(fire, QTimeZone::systemTimeZone()));
}

// --- Sheets, help, closing --------------------------------------------------

warnMeEditorController& PrefsTimersDelegate::durationsEditor()
{
    // Made on first use and kept until the destructor, so the same editor serves each opening of
    // the sheet.
    if (!m_durationsEditor)
        m_durationsEditor = std::make_unique<warnMeEditorController>(m_services);
    return *m_durationsEditor;
}

warnTitleEditorController& PrefsTimersDelegate::titlesEditor()
{
    if (!m_titlesEditor)
        m_titlesEditor = std::make_unique<warnTitleEditorController>(m_services);
    return *m_titlesEditor;
}

void PrefsTimersDelegate::EditTitles()
{
    tovana::debugLine(lcApp(), u"chooseCustomDateTime"_s);
    warnTitleEditorController& editor = titlesEditor();
    // The editor outlives its sheet, so changes left over from a cancelled session are discarded
    // before it is shown again.
    editor.revertDocumentToSaved();
    editor.runSheet(m_window, [this](int returnCode) {
        if (returnCode == 0)
            return;
        // The titles may have changed, so the menu is rebuilt and the stored title is looked up by
        // its text; an index remembered from the old menu could now mean another title. A return
        // code of 0 skips all this.
        LoadWarningTitleMenu();
        selectTitle(suite().string(u"TimerTitle"_s).value_or(QString()));
    });
}

void PrefsTimersDelegate::EditTimes()
{
    tovana::debugLine(lcApp(), u"chooseCustomDateTime"_s);
    warnMeEditorController& editor = durationsEditor();
    editor.revertDocumentToSaved();
    // The return code is ignored, as nothing in this pane is reloaded afterwards.
    editor.runSheet(m_window, [](int) {});
}

void PrefsTimersDelegate::ShowHelp()
{
    kelApplHelp(m_services.bundle, m_services.desktop, m_services.sound).ShowHelpPage(u"TovanaTabsTimer.html"_s);
}

void PrefsTimersDelegate::ApplySettings()
{
    tovana::logLine(lcApp(), u"apply"_s);
    // Stores the options without posting a notification, unlike the changes that go through
    // saveAndAnnounce().
    SaveTimerOptions();
}

void PrefsTimersDelegate::windowWillClose()
{
    tovana::debugLine(lcApp(), u"windowWillClose - timer - prefs %1"_s.arg(m_window->objectName()));
    // The window is closed, not destroyed, so a preview would otherwise play on. The list and the
    // options are then written separately, and a failure of the first does not hold back the
    // second.
    m_preview.stop();
    saveDocument();
    SaveTimerOptions();
}
