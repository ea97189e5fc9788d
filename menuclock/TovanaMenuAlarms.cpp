// The "warn me" alarms of the clock extra: the pending list and its timer,
// the recurring alarms of today, the wake and network-change alarms, the
// hand-over to the alarm window application, the "Warn me in" submenu and the
// alarm status item.

#include "TovanaMenu.h"

#include "AlarmSchedule.h"
#include "SuiteSettings.h"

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
#include "time/Timer.h"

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

constexpr qint64 overdueDelayMilliseconds = 100;
const QString warnMeTimesName = u"WarnMeTimes"_s;

// A record as the log shows it.
QString describeRecord(const AlarmRecord& record)
{
    const auto xml = tovana::PropertyList::toXml(record);
    if (!xml)
        return u"<alarm>"_s;
    QString text = QString::fromUtf8(*xml);
    // The dictionary itself, without the XML header lines.
    const qsizetype start = text.indexOf(u"<dict>"_s);
    const qsizetype end = text.lastIndexOf(u"</dict>"_s);
    if (start >= 0 && end > start)
        text = text.mid(start, end + 7 - start);
    return text.simplified();
}

QString describeDate(const QDateTime& date)
{
    return date.isValid() ? date.toUTC().toString(Qt::ISODate) : u"(none)"_s;
}

} // namespace

// ---------------------------------------------------------------------------
// The pending list and its timer

QList<AlarmRecord> TovanaMenu::pendingAlarms() const
{
    QList<AlarmRecord> records;
    records.reserve(warnmeAtList.size());
    for (const PendingAlarm& alarm : warnmeAtList)
        records.append(alarm.record);
    return records;
}

QDateTime TovanaMenu::alarmTimerFireDate() const
{
    return WarnTimer && WarnTimer->isValid() ? WarnTimer->fireDate() : QDateTime();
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

void TovanaMenu::insertPendingAlarm(const AlarmRecord& record)
{
    // Kept in order by inserting after every alarm that is not later, so
    // equal times stay in the order they came and a record without a time
    // goes where it is put, as the alarms' ordering asks.
    qsizetype at = warnmeAtList.size();
    while (at > 0 && ORDER_BY_warnmetime(record, warnmeAtList.at(at - 1).record))
        --at;
    warnmeAtList.insert(at, {nextAlarmSerial++, record});
}

void TovanaMenu::disarmWarnTimer(const QString& logText)
{
    if (!WarnTimer)
        return;
    if (!logText.isEmpty())
        logLine(logText);
    WarnTimer->invalidate();
    WarnTimer->deleteLater();
    WarnTimer = nullptr;
}

void TovanaMenu::warnmeExecute(double seconds, int kind)
{
    if (seconds < 0) {
        TovanaLaunch(TovanaOpenTimerPrefsCommand);
        return;
    }
    if (kind != 0) {
        tovana::SettingsDomain& suite = suiteDomain();
        suite.synchronise();
        const auto text = [&](const QString& key, const QString& fallback) {
            return suite.string(key).value_or(fallback);
        };
        const QString openPath = text(AlarmKey::TimerOpenThisPath, {});
        AlarmRecord record;
        record.insert(AlarmKey::RepeatEventType, kind);
        record.insert(AlarmKey::warnmeat,
                      services.clock.now().addMSecs(qint64(seconds * 1000.0)));
        record.insert(AlarmKey::TimerMessages, text(AlarmKey::TimerMessages, u"alert"_s));
        record.insert(AlarmKey::TimerTitle, text(AlarmKey::TimerTitle, u"Tovana"_s));
        record.insert(AlarmKey::TSpeakAlarm, switchSetting(suite, AlarmKey::TSpeakAlarm));
        record.insert(AlarmKey::TimerShowDialog, switchSetting(suite, AlarmKey::TimerShowDialog));
        record.insert(AlarmKey::TimerOpenThis, switchSetting(suite, AlarmKey::TimerOpenThis) && !openPath.isEmpty());
        record.insert(AlarmKey::TimerPlaySoundxTimes, integerSetting(suite, AlarmKey::TimerPlaySoundxTimes, 0));
        record.insert(AlarmKey::TimerOpenThisPath, openPath);
        record.insert(AlarmKey::CustomSoundPath,
                      soundPathSetting(suite, AlarmKey::CustomSoundPath).value_or(QString()));
        insertPendingAlarm(record);
        debugLine(u"added alert %1"_s.arg(describeRecord(record)));
    }
    disarmWarnTimer(u"warnmeExecute: flagAdd invalidate"_s);
    updateWarnMeMenu();
}

void TovanaMenu::warnMeSetTimer(const QDateTime& fireDate)
{
    const QDateTime now = services.clock.now();
    // An alarm without a time is due at once.
    const QDateTime due = fireDate.isValid() ? fireDate : now;
    const double seconds = now.msecsTo(due) / 1000.0;

    if (!AlertStatusItem)
        makeAlertStatusItem();
    setWarnMenuItemEnabled(cancelTimerItemTag, true);

    const QString format = localized(u"Warning pending at:\n%a %I:%M:%S %p"_s, u"Warning pending at:\n%a %I:%M:%S %p"_s);
    const QString pending = tovana::CalendarFormat::describeInstant(due, services.clock.systemTimeZone(), format,
                                                                    QLocale());
    setToolTip(pending);
    if (AlertStatusItem)
        AlertStatusItem->setToolTip(pending);

    const QString next = u"Next Warn me  is at %1, in %2 seconds of %3."_s.arg(
        describeDate(due), AlarmSchedule::countdownText(seconds), QString::number(warnmeAtList.size()));
    if (WarnTimer) {
        logLine(u"warnMeSetTimer invalidate, "_s + next);
        disarmWarnTimer({});
    } else {
        logLine(next);
    }

    const tovana::Status posted = services.notifications.post(
        TovanaStartStopWatchCommand, AlarmSchedule::countdownText(seconds), QVariantMap{{u"time"_s, seconds}});
    if (!posted)
        debugLine(u"the count-down was not posted: %1"_s.arg(posted.error()));

    WarnTimer = new tovana::Timer(services.clock, seconds > 0 ? due : now.addMSecs(overdueDelayMilliseconds), this);
    connect(WarnTimer, &tovana::Timer::fired, this, &TovanaMenu::warnAlertTimeFired);
}

void TovanaMenu::warnAlertTimeFired()
{
    if (WarnTimer) {
        WarnTimer->deleteLater();
        WarnTimer = nullptr;
    }
    if (warnmeAtList.isEmpty())
        return;
    sendWarnMeAlert(warnmeAtList.constFirst().record);
    warnmeCancel(0);
}

void TovanaMenu::warnmeCancel(int index)
{
    clearWarnMenuChecks();
    const tovana::Status posted =
        services.notifications.post(TovanaStartStopWatchCommand, u"0"_s, QVariantMap{{u"time"_s, 0}});
    if (!posted)
        debugLine(u"the count-down stop was not posted: %1"_s.arg(posted.error()));
    if (index >= 0 && index < warnmeAtList.size())
        warnmeAtList.removeAt(index);
    disarmWarnTimer(u"warnmeCancel invalidate"_s);
    if (!warnmeAtList.isEmpty()) {
        debugLine(u"warnmeAtList %1 - next: %2"_s.arg(warnmeAtList.size())
                      .arg(describeDate(alarmFireDate(warnmeAtList.constFirst().record))));
        updateWarnMeMenu();
        return;
    }
    logLine(u"warnmeCancel %1 canceled all"_s.arg(index));
    setWarnMenuItemEnabled(cancelTimerItemTag, false);
    setToolTip(normalToolTip());
    removeAlertStatusItem();
}

QString TovanaMenu::normalToolTip() const
{
    // The network information's tool tip takes this place once it exists.
    return {};
}

// ---------------------------------------------------------------------------
// Handing a due alarm over

void TovanaMenu::sendWarnMeAlert(const AlarmRecord& record)
{
    debugLine(u"sendWarnMeAlert %1"_s.arg(describeRecord(record)));
    if (!launcher) {
        logLine(u"The alarm %1 is not handed over: the clock is unloading"_s.arg(describeRecord(record)));
        return;
    }
    ApplicationLauncher::Target target = warningsTarget();
    // When the alarm window cannot be started, the due alarm is still
    // announced, at once rather than late (and the log says why nobody
    // shows it).
    target.deliversAtOnceWhenNotStarted = true;
    launcher->request(target, TovanaWarnmeFiredNotification, [this, record] { notifyTovanaWarnme(record); });
}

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
        insertPendingAlarm(record);
        warnmeExecute(1, 0);
        return;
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

    warnmeAtList.removeIf([](const PendingAlarm& alarm) {
        return alarmRepeatType(alarm.record) != AlarmRepeat::Once;
    });

    const QDateTime localNow = services.clock.localNow();
    for (qsizetype i = 0; i < oRecurringData.size(); ++i) {
        const AlarmRecord& record = oRecurringData.at(i);
        const int type = alarmRepeatType(record).value_or(AlarmRepeat::OnDays);
        switch (AlarmSchedule::classify(record, localNow.date())) {
        case AlarmSchedule::Recurring::NetworkChange:
            NetworkAlertDict = record;
            setWarnMenuItemEnabled(cancelNetworkItemTag, true);
            debugLine(u"%1 ignored event %2"_s.arg(i).arg(type));
            break;
        case AlarmSchedule::Recurring::Wake:
            SleepAlertDict = record;
            setWarnMenuItemEnabled(cancelWakeItemTag, true);
            debugLine(u"%1 ignored event %2"_s.arg(i).arg(type));
            break;
        case AlarmSchedule::Recurring::Ignored:
            if (type < AlarmRepeat::NetworkChange)
                debugLine(u"%1 ignored event %2"_s.arg(i).arg(type));
            break;
        case AlarmSchedule::Recurring::NotToday:
            break;
        case AlarmSchedule::Recurring::Timed: {
            const std::optional<QDateTime> today = AlarmSchedule::todaysFireDate(record, localNow);
            if (!today) {
                logLine(u"recurring alarm %1 has no time; left out"_s.arg(i));
                break;
            }
            if (!AlarmSchedule::stillAheadToday(today->time(), localNow.time())) {
                debugLine(u"%1 past alarm ignored %2 - %3"_s.arg(i).arg(type).arg(describeDate(*today)));
                break;
            }
            AlarmRecord queued = record;
            queued.insert(AlarmKey::warnmeat, today->toUTC());
            insertPendingAlarm(queued);
            break;
        }
        }
    }

    disarmWarnTimer({});
    if (warnmeAtList.isEmpty()) {
        setWarnMenuItemEnabled(cancelTimerItemTag, false);
        if (AlertStatusItem)
            setToolTip(normalToolTip());
        removeAlertStatusItem();
        return;
    }
    updateWarnMeMenu();
    debugLine(u"oLoadRecurringData exiting with warnmeAtList %1"_s.arg(warnmeAtList.size()));
}

void TovanaMenu::NetworkChanged(const Notification& notification)
{
    // The network information and the tool tip are refreshed here once they
    // exist.
    debugLine(u"NetworkChanged %1"_s.arg(notification.name));
    if (NetworkAlertDict)
        sendWarnMeAlert(*NetworkAlertDict);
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
        if (action)
            connect(item, &QAction::triggered, this, [item, action] { action(item); });
        return item;
    };
    const auto chosen = [this](QAction* item) { menuSelectedWarnMe(item); };

    add(localized(u"Cancel Timer"_s, u"Cancel Timer"_s), cancelTimerItemTag, [this](QAction*) {
           menuSelectedWarnMeCancel(0);
       })->setEnabled(false);
    add(localized(u"Customize..."_s, u"Customize..."_s), customizeItemTag, chosen);

    SoundsMenu = new QMenu(u"Sounds"_s, WarnMenu);
    TovanaLoadSounds(SoundsMenu, [this](QAction* item) { menuWarningSoundSelected(item); }, this);
    for (QAction* item : SoundsMenu->actions())
        item->setCheckable(item->isEnabled());
    QAction* sounds = add(localized(u"Sounds"_s, u"Sounds"_s), soundsItemTag, {});
    sounds->setMenu(SoundsMenu);

    WarnMeLoadingTimes(WarnMenu);
    WarnMenu->addSeparator();
    add(localized(u"Cancel Wake from Sleep"_s, u"Cancel Wake from Sleep"_s), cancelWakeItemTag,
        [this](QAction*) { menuWakeFromSleepWarnMeCancel(); })
        ->setEnabled(SleepAlertDict.has_value());
    add(localized(u"Cancel Network Change"_s, u"Cancel Network Change"_s), cancelNetworkItemTag,
        [this](QAction*) { menuNetworkWarnMeCancel(); })
        ->setEnabled(NetworkAlertDict.has_value());
    setWarnMenuItemEnabled(cancelTimerItemTag, !warnmeAtList.isEmpty());

    // The sound chosen so far, now that its menu exists.
    checkSoundOfSettings();
    return WarnMenu;
}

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

void TovanaMenu::menuSelectedWarnMe(QAction* item)
{
    const int seconds = tovana::menuTag(item);
    debugLine(u"menuSelectedWarnMe %1"_s.arg(AlarmSchedule::countdownText(seconds)));
    warnmeExecute(seconds, AlarmRepeat::Once);
    if (seconds > 0) {
        item->setCheckable(true);
        item->setChecked(true);
    } else if (item->isCheckable()) {
        item->setChecked(false);
    }
}

void TovanaMenu::menuWarningSoundSelected(QAction* item)
{
    if (!SoundsMenu)
        return;
    checkAlarmSound(item);
    const int position = iTimerSoundIndex;
    tovana::SettingsDomain& suite = suiteDomain();
    suite.setValue(u"TimerSoundIndex"_s, position);
    const QString path = item->data().toString();
    debugLine(u"selected: %1. %2 - %3"_s.arg(position).arg(item->text(), path));

    if (myTestSound)
        myTestSound->stop();
    if (path.isEmpty()) {
        logLine(u"Error sound length.."_s);
    } else {
        suite.setValue(u"CustomSoundPath"_s, path);
        // Written out before the notice, so every listener reads the new
        // sound from the settings.
        if (const tovana::Status saved = suite.synchronise(); !saved)
            logLine(u"The alarm sound was not saved: %1"_s.arg(saved.error()));
        if (myTestSound)
            myTestSound->deleteLater();
        myTestSound = tovana::Sound::fromFile(path, soundService(), this).release();
        const tovana::Status posted = services.notifications.post(TovanaLoadTimerOptionsNotification);
        if (!posted)
            debugLine(u"%1 not posted: %2"_s.arg(TovanaLoadTimerOptionsNotification, posted.error()));
    }
    if (myTestSound) {
        connect(myTestSound, &tovana::Sound::finished, this, &TovanaMenu::soundDidFinishPlaying);
        myTestSound->play();
    } else {
        soundService().systemBeep();
    }
}

void TovanaMenu::setWarnMenuItemEnabled(int tag, bool enabled)
{
    if (!WarnMenu)
        return;
    if (QAction* item = tovana::itemWithTag(WarnMenu, tag))
        item->setEnabled(enabled);
}

void TovanaMenu::clearWarnMenuChecks()
{
    if (!WarnMenu)
        return;
    for (QAction* item : WarnMenu->actions())
        if (item->isCheckable())
            item->setChecked(false);
}

void TovanaMenu::menuWakeFromSleepWarnMeCancel()
{
    SleepAlertDict.reset();
    setWarnMenuItemEnabled(cancelWakeItemTag, false);
}

void TovanaMenu::menuNetworkWarnMeCancel()
{
    NetworkAlertDict.reset();
    setWarnMenuItemEnabled(cancelNetworkItemTag, false);
}

void TovanaMenu::LoadTimerOptions(const Notification* notification)
{
    debugLine(u"LoadTimerOptions %1"_s.arg(notification ? notification->name : u"(none)"_s));
    tovana::SettingsDomain& suite = suiteDomain();
    suite.synchronise();
    const std::optional<QString> packed = notification ? notification->object.text() : std::nullopt;
    chime = ChimeSettings::parse(packed.value_or(suite.string(u"ChimeStates"_s).value_or(QString())));

    QuietStart = integerSetting(suite, u"QuietStart"_s, 0);
    QuietEnd = integerSetting(suite, u"QuietEnd"_s, 0);
    alarmIconIndex = integerSetting(suite, u"alarmIconIndex"_s, 0);
    checkSoundOfSettings();
}

void TovanaMenu::checkSoundOfSettings()
{
    if (!SoundsMenu)
        return;
    const std::optional<QString> soundPath = soundPathSetting(suiteDomain(), u"CustomSoundPath"_s);
    QAction* chosen = nullptr;
    if (soundPath && !soundPath->isEmpty())
        for (QAction* item : SoundsMenu->actions())
            if (!chosen && item->isCheckable() && item->data().toString() == *soundPath)
                chosen = item;
    checkAlarmSound(chosen);
    if (chosen)
        debugLine(u"iTimerSoundIndex = %1, %2"_s.arg(iTimerSoundIndex).arg(chosen->text()));
}

void TovanaMenu::checkAlarmSound(QAction* item)
{
    for (QAction* other : SoundsMenu->actions())
        if (other->isCheckable())
            other->setChecked(false);
    iTimerSoundIndex = 0;
    if (item) {
        item->setCheckable(true);
        item->setChecked(true);
        iTimerSoundIndex = int(SoundsMenu->actions().indexOf(item)) + 1;
    }
    TimerPlaySoundIndex = iTimerSoundIndex;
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
    AlertStatusItem->setMenu(new QMenu(u"*"_s));
}

void TovanaMenu::removeAlertStatusItem()
{
    if (!AlertStatusItem)
        return;
    services.statusBar.removeStatusItem(AlertStatusItem);
    AlertStatusItem = nullptr;
}

QString TovanaMenu::alarmTimeText(const AlarmRecord& record) const
{
    const QDateTime fireDate = alarmFireDate(record);
    if (!fireDate.isValid())
        return {};
    const QTimeZone zone = services.clock.systemTimeZone();
    const QString format = tovana::CalendarFormat::withZoneAbbreviation(
        settings.NStimeFormat, tovana::TimeZones::abbreviation(zone, fireDate), tovana::CalendarFormat::Occurrence::All);
    return tovana::CalendarFormat::describeInstant(fireDate, zone, format, QLocale());
}

void TovanaMenu::updateWarnMeMenu()
{
    if (!AlertStatusItem && !warnmeAtList.isEmpty())
        makeAlertStatusItem();
    if (!AlertStatusItem)
        return;

    AlertStatusItem->setTitle(warnmeAtList.size() >= 2 ? QString::number(warnmeAtList.size()) : QString());
    clearWarnMenuChecks();
    if (QMenu* entries = AlertStatusItem->menu()) {
        // Later, not now: the entry being chosen may be one of them.
        for (QAction* old : entries->actions()) {
            entries->removeAction(old);
            old->deleteLater();
        }
        for (qsizetype i = 0; i < warnmeAtList.size(); ++i) {
            const AlarmRecord& record = warnmeAtList.at(i).record;
            const QString title = AlarmSchedule::entryTitle(record, alarmTimeText(record));
            const int type = alarmInt(record, AlarmKey::RepeatEventType);
            QAction* item = entries->addAction(title);
            tovana::setMenuTag(item, int(i));
            const QString image = m_bundle.pathForResource(u"PushPinAlarm"_s + QString::number(type), u"png"_s);
            if (!image.isEmpty())
                item->setIcon(QIcon(image));
            connect(item, &QAction::triggered, this, [this, i] { menuSelectedWarnMeCancel(int(i)); });
            debugLine(u"menu %1 type:%2, %3 : %4"_s.arg(i).arg(type).arg(describeDate(alarmFireDate(record)), title));
        }
    }

    if (!warnmeAtList.isEmpty() && !WarnTimer) {
        debugLine(u"no timer set... setting next timer: %1"_s.arg(describeRecord(warnmeAtList.constFirst().record)));
        warnMeSetTimer(alarmFireDate(warnmeAtList.constFirst().record));
    }
}

void TovanaMenu::menuSelectedWarnMeCancel(int index)
{
    if (index < 0 || index >= warnmeAtList.size())
        return;
    const PendingAlarm asked = warnmeAtList.at(index);
    const AlarmRecord& record = asked.record;
    const QString time = alarmTimeText(record);
    const QString title = alarmText(record, AlarmKey::TimerTitle);
    const QString message = alarmText(record, AlarmKey::TimerMessages);
    const int type = alarmInt(record, AlarmKey::RepeatEventType);

    QString questionTitle;
    QString text;
    if (type == AlarmRepeat::Once) {
        questionTitle = localized(u"Cancel warn me"_s, u"Cancel warn me"_s);
        text = u"%1 - %2\n%3"_s.arg(time, title, message);
    } else {
        const auto lookup = [this](const QString& key, const QString& fallback) { return localized(key, fallback); };
        questionTitle = localized(u"Cancel today warn me"_s, u"Cancel today warn me"_s);
        const QString format =
            localized(u"Still repeating%@,\n%@ - %@\n%@"_s, u"Still repeating%@,\n%@ - %@\n%@"_s);
        text = tovana::fillFormat(format, {AlarmSchedule::repetitionWord(type, lookup), time, title, message});
    }

    tovana::QuestionPanel& panel = services.questions;
    panel.ask(questionTitle, text, localized(u"Yes"_s, u"Yes"_s), localized(u"No"_s, u"No"_s), this,
              [this, asked](tovana::QuestionPanel::Answer answer) {
                  if (answer == tovana::QuestionPanel::Answer::No)
                      return;
                  // The list may have changed while the question was up: the
                  // alarm asked about is found again by who it is, or failing
                  // that (today's recurring alarms are rebuilt as copies) by
                  // what it is.
                  qsizetype at = -1;
                  for (qsizetype i = 0; i < warnmeAtList.size() && at < 0; ++i)
                      if (warnmeAtList.at(i).serial == asked.serial)
                          at = i;
                  for (qsizetype i = 0; i < warnmeAtList.size() && at < 0; ++i)
                      if (warnmeAtList.at(i).record == asked.record)
                          at = i;
                  if (at < 0) {
                      logLine(u"The alarm asked about is no longer pending: %1"_s.arg(describeRecord(asked.record)));
                      return;
                  }
                  warnmeCancel(int(at));
              });
}
