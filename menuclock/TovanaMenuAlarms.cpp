// The "warn me" alarms of the clock extra as the menus show them: the alarm
// queue's changes shown in the alarm status item and the "Warn me in"
// submenu, the hand-over of a due alarm to the alarm window application, and
// the alarms that come from the menu, from notifications and from the
// recurring alarms file. The queue itself (AlarmQueue) holds no widget.

#include "TovanaMenu.h"

#include "AlarmQueue.h"
#include "AlarmSchedule.h"
#include "ClockSettingsReader.h"
#include "ClockSuiteSettings.h"

#include "LoadSounds.h"
#include "SuiteSounds.h"
#include "TovanaNotifications.h"
#include "TovanaPrefs.h"
#include "WarnMeLists.h"

#include "calendar/CalendarFormat.h"
#include "calendar/TimeZones.h"
#include "dialogs/QuestionPanel.h"
#include "MenuClockLog.h"
#include "menubar/MenuItemTag.h"
#include "menubar/StatusBar.h"
#include "notify/DistributedNotificationCenter.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "sound/Sound.h"
#include "sound/SoundService.h"
#include "text/FormatText.h"
#include "time/Clock.h"

#include <QAction>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace SuiteSettings;
using tovana::Notification;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;

namespace {

// Serves both as the name passed to loadWarnMeTitles and as the name of the bundled plist.
const QString warnMeTimesName = u"WarnMeTimes"_s;

QString describeRecord(const AlarmRecord& record)
{
    return AlarmQueue::describe(record);
}

QString describeDate(const QDateTime& date)
{
    return AlarmQueue::describe(date);
}

} // namespace

// ---------------------------------------------------------------------------
// The pending alarms and their timer

QList<AlarmRecord> TovanaMenu::pendingAlarms() const
{
    return alarms->records();
}

const std::optional<AlarmRecord>& TovanaMenu::wakeAlarm() const
{
    return alarms->wakeAlarm();
}

const std::optional<AlarmRecord>& TovanaMenu::networkAlarm() const
{
    return alarms->networkAlarm();
}

QDateTime TovanaMenu::alarmTimerFireDate() const
{
    return alarms->fireDate();
}

tovana::StatusItem* TovanaMenu::alertStatusItem() const
{
    return AlertStatusItem;
}

QMenu* TovanaMenu::warnMenu() const
{
    return WarnMenu;
}

QMenu* TovanaMenu::soundsMenu() const
{
    return SoundsMenu;
}

QString TovanaMenu::localized(const QString& key, const QString& fallback) const
{
    return m_bundle.localizedString(key, fallback, stringsTable);
}

// To be called once for each queue: a second call would connect the slots again, and each due
// alarm would then be handed over twice.
void TovanaMenu::connectAlarmQueue()
{
    connect(alarms, &AlarmQueue::armed, this, &TovanaMenu::alarmArmed);
    connect(alarms, &AlarmQueue::due, this, &TovanaMenu::alarmDue);
    connect(alarms, &AlarmQueue::changed, this, &TovanaMenu::alarmsChanged);
}

// Runs when the queue has set its timer for an alarm. It makes sure the status item exists,
// enables "Cancel Timer", shows the due time in both tool tips and starts the count-down in
// whoever listens for the command.
void TovanaMenu::alarmArmed(const QDateTime& due, double seconds)
{
    if (!AlertStatusItem)
        makeAlertStatusItem();
    setWarnMenuItemEnabled(cancelTimerItemTag, true);

    const QString format = localized(u"Warning pending at:\n%a %I:%M:%S %p"_s, u"Warning pending at:\n%a %I:%M:%S %p"_s);
    const QString pending = tovana::CalendarFormat::describeInstant(due, services.clock.systemTimeZone(), format,
                                                                    QLocale());
    setToolTip(pending);
    if (AlertStatusItem)
        AlertStatusItem->setToolTip(pending);

    // The same command starts and stops the count-down: here it carries the seconds left, as text
    // in the object and as a number under "time", while stopCountdown sends 0 in both.
    const tovana::Status posted = services.notifications.post(
        TovanaStartStopWatchCommand, AlarmSchedule::countdownText(seconds), QVariantMap{{u"time"_s, seconds}});
    if (!posted)
        debugLine(u"the count-down was not posted: %1"_s.arg(posted.error()));
}

void TovanaMenu::alarmDue(const AlarmRecord& record, AlarmQueue::Cause cause)
{
    sendWarnMeAlert(record);
    // Only an alarm that came due by time owns the running count-down. One fired by another cause,
    // such as a network change, must leave the count-down of the timed alarm alone.
    if (cause != AlarmQueue::Cause::Time)
        return;
    // The alarm is out of the queue; the next one is armed after this.
    stopCountdown();
    if (alarms->isEmpty())
        logLine(u"warnmeCancel %1 canceled all"_s.arg(0));
}

// Brings the menus in line with the queue. The wake and network alarms are held apart from the
// timed list, so their cancel items are set first, whether or not that list is empty.
void TovanaMenu::alarmsChanged()
{
    setWarnMenuItemEnabled(cancelWakeItemTag, alarms->wakeAlarm().has_value());
    setWarnMenuItemEnabled(cancelNetworkItemTag, alarms->networkAlarm().has_value());
    if (!alarms->isEmpty()) {
        updateWarnMeMenu();
        return;
    }
    // With no timed alarm left, the traces of alarmArmed are taken back: the cancel item, the tool
    // tip and the status item.
    setWarnMenuItemEnabled(cancelTimerItemTag, false);
    if (toolTip() != normalToolTip())
        setToolTip(normalToolTip());
    removeAlertStatusItem();
}

void TovanaMenu::stopCountdown()
{
    clearWarnMenuChecks();
    const tovana::Status posted =
        services.notifications.post(TovanaStartStopWatchCommand, u"0"_s, QVariantMap{{u"time"_s, 0}});
    if (!posted)
        debugLine(u"the count-down stop was not posted: %1"_s.arg(posted.error()));
}

// There are three ways through: negative seconds open the timer preferences and queue nothing, a
// non-zero kind builds a record from the shared settings and adds it, and kind 0 ignores the
// seconds and only has the queue set its timer again.
void TovanaMenu::warnmeExecute(double seconds, int kind)
{
    if (seconds < 0) {
        TovanaLaunch(TovanaOpenTimerPrefsCommand);
        return;
    }
    if (kind != 0) {
        tovana::SettingsDomain& suite = suiteDomain();
        // Synchronised before reading, so that the record takes the message, title and sound as
        // other processes last stored them.
        suite.synchronise();
        const auto text = [&](const QString& key, const QString& fallback) {
            return suite.string(key).value_or(fallback);
        };
        const QString openPath = text(AlarmKey::TimerOpenThisPath, {});
        AlarmRecord record;
        record.insert(AlarmKey::RepeatEventType, kind);
        // The fire time is kept as a point in time, not as a delay, with millisecond precision:
        // 1.5 seconds becomes now plus 1500 ms.
        record.insert(AlarmKey::warnmeat,
                      services.clock.now().addMSecs(qint64(seconds * 1000.0)));
        record.insert(AlarmKey::TimerMessages, text(AlarmKey::TimerMessages, u"alert"_s));
        record.insert(AlarmKey::TimerTitle, text(AlarmKey::TimerTitle, u"Tovana"_s));
        record.insert(AlarmKey::TSpeakAlarm, switchSetting(suite, AlarmKey::TSpeakAlarm));
        record.insert(AlarmKey::TimerShowDialog, switchSetting(suite, AlarmKey::TimerShowDialog));
        // The switch alone is not enough: with an empty path there is nothing to open, so the
        // record says false even when the setting is on.
        record.insert(AlarmKey::TimerOpenThis, switchSetting(suite, AlarmKey::TimerOpenThis) && !openPath.isEmpty());
        record.insert(AlarmKey::TimerPlaySoundxTimes, integerSetting(suite, AlarmKey::TimerPlaySoundxTimes, 0));
        record.insert(AlarmKey::TimerOpenThisPath, openPath);
        record.insert(AlarmKey::CustomSoundPath,
                      soundPathSetting(suite, AlarmKey::CustomSoundPath).value_or(QString()));
        alarms->add(record);
        return;
    }
    alarms->rearm(u"warnmeExecute: flagAdd invalidate"_s);
}

void TovanaMenu::warnMeSetTimer(const QDateTime& fireDate)
{
    alarms->armFor(fireDate);
}

void TovanaMenu::warnAlertTimeFired()
{
    alarms->fireHead();
}

// Takes a position in the pending list as it stands at this moment. With two alarms pending, 0 and
// 1 cancel one; 2 or -1 cancels nothing and only has the timer set again.
void TovanaMenu::warnmeCancel(int index)
{
    // Stopped before the queue is touched, since cancelling or rearming may arm another alarm, and
    // a stop posted after that would end the new count-down.
    stopCountdown();
    if (index >= 0 && index < alarms->size())
        alarms->cancel(alarms->serialAt(index));
    else
        alarms->rearm(u"warnmeCancel invalidate"_s);
    if (alarms->isEmpty())
        logLine(u"warnmeCancel %1 canceled all"_s.arg(index));
}

// ---------------------------------------------------------------------------
// Handing a due alarm over

void TovanaMenu::sendWarnMeAlert(const AlarmRecord& record)
{
    debugLine(u"sendWarnMeAlert %1"_s.arg(describeRecord(record)));
    // The launcher can be null while the clock unloads; the alarm is then logged and dropped.
    if (!launcher) {
        logLine(u"The alarm %1 is not handed over: the clock is unloading"_s.arg(describeRecord(record)));
        return;
    }
    ApplicationLauncher::Target target = warningsTarget();
    // When the alarm window cannot be started, the due alarm is still
    // announced, at once rather than late (and the log says why nobody
    // shows it).
    target.deliversAtOnceWhenNotStarted = true;
    // The callback may run after this method has returned, when the alarm has already left the
    // queue, so it holds its own copy of the record.
    launcher->request(target, TovanaWarnmeFiredNotification, [this, record] { notifyTovanaWarnme(record); });
}

// The whole record travels as the notification's user info, with no object. A failed post is only
// logged and not tried again.
void TovanaMenu::notifyTovanaWarnme(const AlarmRecord& record)
{
    const tovana::Status posted = services.notifications.post(TovanaWarnmeFiredNotification, std::nullopt, record);
    if (!posted)
        logLine(u"The alarm %1 was not handed over: %2"_s.arg(describeRecord(record), posted.error()));
}

// ---------------------------------------------------------------------------
// Alarms from outside and from the recurring alarms file

void TovanaMenu::warnmeAtNoitify(const Notification& notification)
{
    if (!notification.userInfo.isValid()) {
        oLoadRecurringData();
        return;
    }
    // Tested before toMap, which would turn a value of an unrelated type into an empty map and
    // hide the mistake.
    if (notification.userInfo.metaType().id() != QMetaType::QVariantMap) {
        logLine(u"Bug not DICT warnmeAtNoitify %1"_s.arg(notification.userInfo.toString()));
        return;
    }
    const AlarmRecord record = notification.userInfo.toMap();
    debugLine(u"warnme at notify: %1"_s.arg(describeRecord(record)));
    const std::optional<int> type = alarmRepeatType(record);
    if (!type)
        return;
    switch (*type) {
    case AlarmRepeat::CancelNetworkChange:
        menuNetworkWarnMeCancel();
        logLine(u"Network state change Alert canceled"_s);
        return;
    case AlarmRepeat::CancelWake:
        menuWakeFromSleepWarnMeCancel();
        logLine(u"sleep Alert canceled"_s);
        return;
    case AlarmRepeat::Once:
        // A fire time that is no date would otherwise fire at once.
        if (const std::optional<QString> problem = alarmRecordProblem(record)) {
            logLine(u"warnme at notify: alarm refused (%1): %2"_s.arg(*problem, describeRecord(record)));
            return;
        }
        alarms->add(record);
        return;
    // Other repeat types are not accepted from a notification; recurring alarms enter the queue
    // through oLoadRecurringData.
    default:
        return;
    }
}

void TovanaMenu::oLoadRecurringData()
{
    const QString path = RecurringAlarmsFile();
    const QFileInfo info(path);
    std::optional<QList<AlarmRecord>> read;
    if (info.isFile())
        read = readRecurringAlarms(path);
    // A list that could not be read differs from one that was read and is empty: the empty list
    // still goes to loadRecurring, while a missing or unreadable file does not reach the queue.
    if (!read) {
        // No list to go by: everything pending stays as it is.
        oRecurringData.clear();
        return;
    }
    oRecurringData = *read;
    if (tovana::debugEnabled()) {
        QStringList described;
        for (const AlarmRecord& record : oRecurringData)
            described << describeRecord(record);
        debugLine(u"recurring list (%1)"_s.arg(described.join(u", "_s)));
    }
    alarms->loadRecurring(oRecurringData);
}

void TovanaMenu::NetworkChanged(const Notification& notification)
{
    debugLine(u"NetworkChanged %1"_s.arg(notification.name));
    // The queue hears of the change first, so a waiting network alarm is dealt with before the
    // rest of the menu takes up the new network state.
    alarms->networkChanged();
    networkInformationChanged(notification.name);
}

// ---------------------------------------------------------------------------
// The "Warn me in" submenu

QMenu* TovanaMenu::BuildCustomTimeMenu(const QString& argument)
{
    debugLine(u"BuildCustomTimeMenu: %1"_s.arg(argument));
    WarnMenu = new QMenu(localized(u"Warn me in"_s, u"Warn me in"_s), clockMenu);

    const auto add = [this](const QString& title, int tag, const std::function<void(QAction*)>& action) {
        QAction* item = WarnMenu->addAction(title);
        tovana::setMenuTag(item, tag);
        // An empty function leaves the item unconnected, as for "Sounds", which only opens its
        // submenu.
        if (action)
            connect(item, &QAction::triggered, this, [item, action] { action(item); });
        return item;
    };
    const auto chosen = [this](QAction* item) { menuSelectedWarnMe(item); };

    // Index 0 is the first alarm in the queue. The item starts disabled and gets its real state
    // further down, once the whole menu is built.
    add(localized(u"Cancel Timer"_s, u"Cancel Timer"_s), cancelTimerItemTag, [this](QAction*) {
           menuSelectedWarnMeCancel(0);
       })->setEnabled(false);
    add(localized(u"Customize..."_s, u"Customize..."_s), customizeItemTag, chosen);

    SoundsMenu = new QMenu(u"Sounds"_s, WarnMenu);
    TovanaLoadSounds(SoundsMenu, [this](QAction* item) { menuWarningSoundSelected(item); }, this);
    // Disabled entries are made uncheckable, so checkSoundOfSettings passes over them when it
    // looks for the stored path.
    for (QAction* item : SoundsMenu->actions())
        item->setCheckable(item->isEnabled());
    QAction* sounds = add(localized(u"Sounds"_s, u"Sounds"_s), soundsItemTag, {});
    sounds->setMenu(SoundsMenu);

    WarnMeLoadingTimes(WarnMenu);
    WarnMenu->addSeparator();
    add(localized(u"Cancel Wake from Sleep"_s, u"Cancel Wake from Sleep"_s), cancelWakeItemTag,
        [this](QAction*) { menuWakeFromSleepWarnMeCancel(); })
        ->setEnabled(alarms->wakeAlarm().has_value());
    add(localized(u"Cancel Network Change"_s, u"Cancel Network Change"_s), cancelNetworkItemTag,
        [this](QAction*) { menuNetworkWarnMeCancel(); })
        ->setEnabled(alarms->networkAlarm().has_value());
    // Alarms may already be pending when the menu is built, and the queue's earlier signals found
    // no items to enable, so the state is read from the queue here.
    setWarnMenuItemEnabled(cancelTimerItemTag, !alarms->isEmpty());

    // The sound chosen so far, now that its menu exists.
    checkSoundOfSettings();
    return WarnMenu;
}

// Each entry becomes an item with its length in seconds as the tag, which menuSelectedWarnMe reads
// back: an entry worth 300 seconds gets tag 300. A lone "-" becomes a separator.
void TovanaMenu::WarnMeLoadingTimes(QMenu* menu)
{
    const QStringList durations =
        loadWarnMeTitles(warnMeTimesName, m_bundle.pathForResource(warnMeTimesName, u"plist"_s));
    const auto lookup = [this](const QString& key, const QString& fallback) { return localized(key, fallback); };
    for (const QString& entry : durations) {
        if (entry == u"-") {
            menu->addSeparator();
            continue;
        }
        const int seconds = AlarmSchedule::durationSeconds(entry);
        QAction* item = menu->addAction(AlarmSchedule::durationTitle(seconds, lookup));
        item->setCheckable(true);
        tovana::setMenuTag(item, seconds);
        connect(item, &QAction::triggered, this, [this, item] { menuSelectedWarnMe(item); });
    }
}

void TovanaMenu::menuWakeFromSleepWarnMeCancel()
{
    alarms->cancelWakeAlarm();
}

void TovanaMenu::menuNetworkWarnMeCancel()
{
    alarms->cancelNetworkAlarm();
}

// ---------------------------------------------------------------------------
// The alarm status item

void TovanaMenu::makeAlertStatusItem()
{
    if (AlertStatusItem)
        return;
    AlertStatusItem = services.statusBar.statusItemWithLength(tovana::StatusItem::variableLength, this);
    const QString name = alarmIconIndex != 0 ? u"PushPinAlarm"_s : u"alarm_red"_s;
    const QString path = m_bundle.pathForResource(name, u"png"_s);
    // A missing or unreadable picture is only logged. The status item is still set up, as its menu
    // is needed to cancel alarms.
    if (path.isEmpty()) {
        logLine(u"missing %1"_s.arg(name));
    } else {
        QImage icon(path);
        if (icon.isNull())
            logLine(u"error reading alarm_red.gif"_s);
        else
            AlertStatusItem->setImage(icon);
    }
    AlertStatusItem->setHighlightMode(true);
    AlertStatusItem->setAccessibleName(localized(u"Pending alarms"_s, u"Pending alarms"_s));
    // The menu starts empty and is filled by updateWarnMeMenu.
    AlertStatusItem->setMenu(new QMenu(u"*"_s));
}

void TovanaMenu::removeAlertStatusItem()
{
    if (!AlertStatusItem)
        return;
    services.statusBar.removeStatusItem(AlertStatusItem);
    // Cleared because the other methods take a non-null pointer to mean that the item is shown,
    // and makeAlertStatusItem would otherwise never create a new one.
    AlertStatusItem = nullptr;
}

// Gives an empty string for a record without a valid fire date.
QString TovanaMenu::alarmTimeText(const AlarmRecord& record) const
{
    const QDateTime fireDate = alarmFireDate(record);
    if (!fireDate.isValid())
        return {};
    const QTimeZone zone = services.clock.systemTimeZone();
    // The abbreviation is looked up for the fire date, not for now, so an alarm set beyond a
    // daylight saving change shows the zone name that applies when it fires.
    const QString format = tovana::CalendarFormat::withZoneAbbreviation(
        settings.NStimeFormat, tovana::TimeZones::abbreviation(zone, fireDate), tovana::CalendarFormat::Occurrence::All);
    return tovana::CalendarFormat::describeInstant(fireDate, zone, format, QLocale());
}

// Rebuilds the status item's menu from the queue, one entry for each alarm, instead of patching
// it. The status item is created here if alarms are pending and none is shown.
void TovanaMenu::updateWarnMeMenu()
{
    if (!AlertStatusItem && !alarms->isEmpty())
        makeAlertStatusItem();
    if (!AlertStatusItem)
        return;

    // The number appears from two alarms on: one alarm shows the icon alone, three show "3".
    AlertStatusItem->setTitle(alarms->size() >= 2 ? QString::number(alarms->size()) : QString());
    clearWarnMenuChecks();
    if (QMenu* entries = AlertStatusItem->menu()) {
        // Later, not now: the entry being chosen may be one of them.
        for (QAction* old : entries->actions()) {
            entries->removeAction(old);
            old->deleteLater();
        }
        for (qsizetype i = 0; i < alarms->size(); ++i) {
            const AlarmRecord& record = alarms->recordAt(i);
            const QString title = AlarmSchedule::entryTitle(record, alarmTimeText(record));
            const int type = alarmInt(record, AlarmKey::RepeatEventType);
            QAction* item = entries->addAction(title);
            tovana::setMenuTag(item, int(i));
            // The picture is chosen by repeat type, so type 2 looks for PushPinAlarm2. A type
            // without a picture leaves the entry without an icon.
            const QString image = m_bundle.pathForResource(u"PushPinAlarm"_s + QString::number(type), u"png"_s);
            if (!image.isEmpty())
                item->setIcon(QIcon(image));
            // The position is captured by value and fits only the queue as it is now, which is why
            // the entries are rebuilt whenever the queue reports a change.
            connect(item, &QAction::triggered, this, [this, i] { menuSelectedWarnMeCancel(int(i)); });
            debugLine(u"menu %1 type:%2, %3 : %4"_s.arg(i).arg(type).arg(describeDate(alarmFireDate(record)), title));
        }
    }

    // Comes last, when the status item and its entries are in place, because arming leads to
    // alarmArmed, which writes the tool tip on that item.
    alarms->armIfIdle();
}

// Asks before cancelling. Serial and record are copied now because the answer arrives through a
// callback, when the position may belong to another alarm or to none.
void TovanaMenu::menuSelectedWarnMeCancel(int index)
{
    if (index < 0 || index >= alarms->size())
        return;
    const AlarmQueue::Serial asked = alarms->serialAt(index);
    const AlarmRecord record = alarms->recordAt(index);
    const QString time = alarmTimeText(record);
    const QString title = alarmText(record, AlarmKey::TimerTitle);
    const QString message = alarmText(record, AlarmKey::TimerMessages);
    const int type = alarmInt(record, AlarmKey::RepeatEventType);

    QString questionTitle;
    QString text;
    if (type == AlarmRepeat::Once) {
        questionTitle = localized(u"Cancel warn me"_s, u"Cancel warn me"_s);
        // All three values are filled in by one call, so a "%1" typed into a title or message is
        // not taken for a placeholder.
        text = u"%1 - %2\n%3"_s.arg(time, title, message);
    } else {
        const auto lookup = [this](const QString& key, const QString& fallback) { return localized(key, fallback); };
        questionTitle = localized(u"Cancel today warn me"_s, u"Cancel today warn me"_s);
        const QString format =
            localized(u"Still repeating%@,\n%@ - %@\n%@"_s, u"Still repeating%@,\n%@ - %@\n%@"_s);
        // The four "%@" are filled in order: repetition word, time, title and message. A
        // translated format has to keep that order.
        text = tovana::fillFormat(format, {AlarmSchedule::repetitionWord(type, lookup), time, title, message});
    }

    tovana::QuestionPanel& panel = services.questions;
    panel.ask(questionTitle, text, localized(u"Yes"_s, u"Yes"_s), localized(u"No"_s, u"No"_s), this,
              [this, asked, record](tovana::QuestionPanel::Answer answer) {
                  if (answer == tovana::QuestionPanel::Answer::No)
                      return;
                  // The list may have changed while the question was up: the
                  // alarm asked about is found again by who it is, or failing
                  // that (today's recurring alarms are rebuilt as copies) by
                  // what it is.
                  qsizetype at = alarms->indexOf(asked);
                  if (at < 0)
                      at = alarms->indexOf(record);
                  if (at < 0) {
                      logLine(u"The alarm asked about is no longer pending: %1"_s.arg(describeRecord(record)));
                      return;
                  }
                  // The position was looked up just above, with nothing in between that could
                  // change the queue, so it still points to the right alarm.
                  warnmeCancel(int(at));
              });
}
