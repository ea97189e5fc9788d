/*
 * Keeps the pending alarms sorted by time and runs a single timer for the first of them. Adding,
 * cancelling, loading, waking and a jump of the wall clock all lead to rearm(), which drops the
 * timer and sets one for the current head. When it fires, the head is taken out, handed on through
 * the due signal, and the next one is armed. Wake and network alarms have no time, so they are
 * held apart from the list and handed on by wake() and networkChanged(). After stop() nothing is
 * armed or handed on.
 */
#include "AlarmQueue.h"

#include "AlarmSchedule.h"

#include "MenuClockLog.h"
#include "plist/PropertyList.h"
#include "time/Clock.h"
#include "time/Timer.h"

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;

namespace {

// An alarm that is due already goes off this long after it is armed, so the
// menus that armed it finish first.
constexpr qint64 overdueDelayMilliseconds = 100;

} // namespace

AlarmQueue::AlarmQueue(tovana::Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    // A timer keeps its instant while the alarms keep their wall time, so the
    // head is armed again for its fire date whenever the wall clock jumps.
    connect(&m_clock, &tovana::Clock::wallClockJumped, this, [this] {
        if (!m_pending.isEmpty())
            rearm(u"wall clock changed: warn me timer invalidate"_s);
    });
}

// Gives a record as one line for the log: its property list without the header, with line breaks
// and indentation folded into single spaces. A record that cannot be written as a property list
// becomes "<alarm>".
QString AlarmQueue::describe(const AlarmRecord& record)
{
    const auto xml = tovana::PropertyList::toXml(record);
    if (!xml)
        return u"<alarm>"_s;
    QString text = QString::fromUtf8(*xml);
    // The dictionary itself, without the XML header lines.
    const qsizetype start = text.indexOf(u"<dict>"_s);
    // Searching from the back finds the outermost closing tag even when the record holds nested
    // dictionaries; the 7 below is the length of "</dict>".
    const qsizetype end = text.lastIndexOf(u"</dict>"_s);
    if (start >= 0 && end > start)
        text = text.mid(start, end + 7 - start);
    return text.simplified();
}

QString AlarmQueue::describe(const QDateTime& date)
{
    return date.isValid() ? date.toUTC().toString(Qt::ISODate) : u"(none)"_s;
}

QList<AlarmRecord> AlarmQueue::records() const
{
    QList<AlarmRecord> records;
    records.reserve(m_pending.size());
    for (const Pending& alarm : m_pending)
        records.append(alarm.record);
    return records;
}

qsizetype AlarmQueue::indexOf(Serial serial) const
{
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        if (m_pending.at(i).serial == serial)
            return i;
    return -1;
}

// Compares whole records, so of several equal alarms the first is found; the serial is what tells
// them apart.
qsizetype AlarmQueue::indexOf(const AlarmRecord& record) const
{
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        if (m_pending.at(i).record == record)
            return i;
    return -1;
}

void AlarmQueue::insert(const AlarmRecord& record)
{
    // Walks up from the tail past the alarms that the new one precedes. The list must stay sorted,
    // because only its first entry is ever armed.
    qsizetype at = m_pending.size();
    while (at > 0 && ORDER_BY_warnmetime(record, m_pending.at(at - 1).record))
        --at;
    m_pending.insert(at, {m_nextSerial++, record});
}

AlarmQueue::Serial AlarmQueue::add(const AlarmRecord& record)
{
    insert(record);
    // insert() has already moved the counter on: with m_nextSerial at 5 the alarm gets 5, the
    // counter becomes 6, and 5 is returned.
    const Serial serial = m_nextSerial - 1;
    debugLine(u"added alert %1"_s.arg(describe(record)));
    rearm(u"warnmeExecute: flagAdd invalidate"_s);
    return serial;
}

bool AlarmQueue::cancel(Serial serial)
{
    // An alarm that has gone off is no longer in the list, so cancelling it afterwards returns
    // false and leaves the timer alone.
    const qsizetype at = indexOf(serial);
    if (at < 0)
        return false;
    m_pending.removeAt(at);
    if (!m_pending.isEmpty())
        debugLine(u"warnmeAtList %1 - next: %2"_s.arg(m_pending.size())
                      .arg(describe(alarmFireDate(m_pending.constFirst().record))));
    rearm(u"warnmeCancel invalidate"_s);
    return true;
}

void AlarmQueue::loadRecurring(const QList<AlarmRecord>& records)
{
    // One-shot alarms, snoozes among them, survive a reload. Everything else goes, including
    // records with no repeat type, since an empty optional also differs from Once; otherwise each
    // load would queue the recurring alarms again.
    m_pending.removeIf([](const Pending& alarm) { return alarmRepeatType(alarm.record) != AlarmRepeat::Once; });

    const QDateTime localNow = m_clock.localNow();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const AlarmRecord& record = records.at(i);
        const int type = alarmRepeatType(record).value_or(AlarmRepeat::OnDays);
        switch (AlarmSchedule::classify(record, localNow.date())) {
        case AlarmSchedule::Recurring::NetworkChange:
            // There is one slot for this kind and one for wake: a later record in the list
            // replaces an earlier one.
            m_networkAlarm = record;
            debugLine(u"%1 ignored event %2"_s.arg(i).arg(type));
            break;
        case AlarmSchedule::Recurring::Wake:
            m_wakeAlarm = record;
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
            // An alarm whose time has passed today is left out rather than queued, as it would
            // otherwise go off at once as overdue.
            if (!AlarmSchedule::stillAheadToday(today->time(), localNow.time())) {
                debugLine(u"%1 past alarm ignored %2 - %3"_s.arg(i).arg(type).arg(describe(*today)));
                break;
            }
            // The instant for today is written into a copy, so the caller's recurring record keeps
            // its own content.
            AlarmRecord queued = record;
            queued.insert(AlarmKey::warnmeat, today->toUTC());
            insert(queued);
            break;
        }
        }
    }
    // Armed once after the loop, not per record, so the timer is set for the head of the finished
    // list.
    rearm();
    debugLine(u"oLoadRecurringData exiting with warnmeAtList %1"_s.arg(m_pending.size()));
}

void AlarmQueue::cancelWakeAlarm()
{
    m_wakeAlarm.reset();
    emit changed();
}

void AlarmQueue::cancelNetworkAlarm()
{
    m_networkAlarm.reset();
    emit changed();
}

void AlarmQueue::wake()
{
    if (m_stopped)
        return;
    if (m_wakeAlarm) {
        logLine(u"sleep Alert sent.."_s);
        emit due(*m_wakeAlarm, Cause::Wake);
    }
    if (m_pending.isEmpty())
        return;
    // The timer is set anew after sleep, and an alarm that fell due meanwhile goes off shortly
    // through the overdue path of armFor().
    disarm(u"ForceMenuUpdate invalidate"_s);
    logLine(u"past warnme cleared - updating menu %1 pending"_s.arg(m_pending.size()));
    rearm();
}

void AlarmQueue::networkChanged()
{
    if (m_networkAlarm && !m_stopped)
        emit due(*m_networkAlarm, Cause::NetworkChange);
}

QDateTime AlarmQueue::fireDate() const
{
    // This is the timer's instant, which for an overdue alarm is a little after arming and not the
    // alarm's own date; it is invalid when nothing is armed.
    return m_timer && m_timer->isValid() ? m_timer->fireDate() : QDateTime();
}

bool AlarmQueue::isArmed() const
{
    return !m_timer.isNull();
}

void AlarmQueue::disarm(const QString& why)
{
    if (!m_timer)
        return;
    if (!why.isEmpty())
        logLine(why);
    // Invalidated at once so it cannot fire while it waits for deletion. The pointer is cleared by
    // hand too, or armIfIdle() would take the dying timer for an armed one.
    m_timer->invalidate();
    m_timer->deleteLater();
    m_timer = nullptr;
}

void AlarmQueue::rearm(const QString& why)
{
    disarm(why);
    armIfIdle();
    // Sent even when the list is empty and no timer was set, so listeners also learn that the last
    // alarm has gone.
    emit changed();
}

void AlarmQueue::armIfIdle()
{
    if (m_timer || m_pending.isEmpty())
        return;
    debugLine(u"no timer set... setting next timer: %1"_s.arg(describe(m_pending.constFirst().record)));
    armFor(alarmFireDate(m_pending.constFirst().record));
}

void AlarmQueue::armFor(const QDateTime& fireDate)
{
    if (m_stopped)
        return;
    const QDateTime now = m_clock.now();
    // An alarm without a time is due at once.
    const QDateTime due = fireDate.isValid() ? fireDate : now;
    // Negative for an alarm in the past: 90500 ms ahead gives 90.5, three seconds ago gives -3.
    const double seconds = now.msecsTo(due) / 1000.0;
    const QString next = u"Next Warn me  is at %1, in %2 seconds of %3."_s.arg(
        describe(due), AlarmSchedule::countdownText(seconds), QString::number(m_pending.size()));
    // armIfIdle() comes here only without a timer; this branch covers a call made while one is
    // still armed, so that two never run together.
    if (m_timer) {
        logLine(u"warnMeSetTimer invalidate, "_s + next);
        disarm({});
    } else {
        logLine(next);
    }
    // Zero or fewer seconds means overdue and takes the short delay instead. The armed signal
    // still carries the real due date and the unaltered seconds.
    m_timer = new tovana::Timer(m_clock, seconds > 0 ? due : now.addMSecs(overdueDelayMilliseconds), this);
    connect(m_timer, &tovana::Timer::fired, this, &AlarmQueue::fireHead);
    emit armed(due, seconds);
}

void AlarmQueue::fireHead()
{
    if (m_timer) {
        // Called from this timer's own signal, so it is deleted later; the pointer is cleared now
        // so that a receiver of due() can arm a new one.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (m_pending.isEmpty() || m_stopped)
        return;
    // Taken out before the signal, so a receiver that adds or cancels alarms works on a list
    // without this one, and it cannot go off twice.
    const AlarmRecord record = m_pending.takeFirst().record;
    emit due(record, Cause::Time);
    if (!m_pending.isEmpty())
        debugLine(u"warnmeAtList %1 - next: %2"_s.arg(m_pending.size())
                      .arg(describe(alarmFireDate(m_pending.constFirst().record))));
    // Alarms for the same moment go off one after another: with two at 10:00:00, the second is
    // overdue by now and follows about 100 ms later.
    rearm();
}

void AlarmQueue::stop()
{
    // Set before disarming. Alarms can still be added and cancelled afterwards, but armFor() then
    // returns early, and clock jumps are no longer heard.
    m_stopped = true;
    disarm({});
    disconnect(&m_clock, nullptr, this, nullptr);
}
