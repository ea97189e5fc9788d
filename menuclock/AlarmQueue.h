#pragma once

#include "AlarmRecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tovana {
class Clock;
class Timer;
} // namespace tovana

// The clock's "warn me" alarms, without any menu: the timed alarms pending,
// earliest first, with one timer armed for the earliest; today's recurring
// alarms; and the two alarms that wait for an event instead of a time (the
// machine waking, a network address changing).
//
// Fire dates are instants on the injected clock; recurring alarms are queued
// at today's date in the clock's system time zone. Timers keep their instant
// when the wall clock is set and stop while the machine sleeps, so the head
// alarm is armed again whenever the wall clock jumps and on wake(): an alarm
// keeps its wall-clock time, and one whose time passed meanwhile goes off at
// once. "At once" is a tenth of a second after arming, for an alarm due now,
// in the past or without a time.
//
// Every change re-arms the timer for the new head and then emits changed();
// arming emits armed() with the fire date. An alarm going off emits due(): a
// timed one is out of the queue by then, and the next one is armed after the
// handlers ran. Lives on the thread of its clock.
class AlarmQueue : public QObject {
    Q_OBJECT

public:
    // Who a pending alarm is while its place in the queue changes.
    using Serial = quint64;

    // What made an alarm go off.
    enum class Cause { Time, Wake, NetworkChange };
    Q_ENUM(Cause)

    explicit AlarmQueue(tovana::Clock& clock, QObject* parent = nullptr);

    // The timed alarms pending, earliest first.
    qsizetype size() const { return m_pending.size(); }
    bool isEmpty() const { return m_pending.isEmpty(); }
    QList<AlarmRecord> records() const;
    // The alarm at index, which must be in range.
    const AlarmRecord& recordAt(qsizetype index) const { return m_pending.at(index).record; }
    Serial serialAt(qsizetype index) const { return m_pending.at(index).serial; }
    // Where the alarm `serial` stands now; -1 when it is no longer pending.
    qsizetype indexOf(Serial serial) const;
    // Where the first alarm equal to record stands; -1 when there is none.
    qsizetype indexOf(const AlarmRecord& record) const;

    // Queues a timed alarm after every alarm that is not later (equal times
    // keep the order they came in; a record without a time goes where it is
    // put) and re-arms.
    Serial add(const AlarmRecord& record);
    // Takes the alarm `serial` out and re-arms; false when it is not pending.
    bool cancel(Serial serial);

    // Today's recurring alarms from the records of the recurring alarms
    // file: the recurring alarms queued before go, every timed record due
    // today whose minute is still ahead is queued at today's date, and a
    // wake or network-change record becomes the wake or network-change alarm
    // (the last of each kind wins; they stay until cancelled, also when a
    // later list no longer has them). One-shot alarms stay. Then re-arms.
    void loadRecurring(const QList<AlarmRecord>& records);

    const std::optional<AlarmRecord>& wakeAlarm() const { return m_wakeAlarm; }
    const std::optional<AlarmRecord>& networkAlarm() const { return m_networkAlarm; }
    void cancelWakeAlarm();
    void cancelNetworkAlarm();

    // The machine woke: the wake alarm goes off, and the timer is armed again
    // for the head (whose time may have passed during the sleep).
    void wake();
    // A network address changed: the network-change alarm goes off.
    void networkChanged();

    // When the timer fires next; invalid when none is armed.
    QDateTime fireDate() const;
    bool isArmed() const;
    // Disarms and arms again for the head; `why` is logged when a timer was
    // armed. Nothing is armed for an empty queue.
    void rearm(const QString& why = {});
    // Arms for the head unless a timer is armed already.
    void armIfIdle();
    // Arms the one timer for fireDate (an invalid date counts as now), in
    // place of the one armed.
    void armFor(const QDateTime& fireDate);

    // The head alarm goes off now, as when its timer fires: out of the
    // queue, due(), then the next one armed. Nothing when the queue is empty.
    void fireHead();

    // Disarms for good: from now on nothing goes off and nothing is armed.
    void stop();

    // A record as the log shows it: its dictionary on one line.
    static QString describe(const AlarmRecord& record);
    // An instant as the log shows it, in UTC.
    static QString describe(const QDateTime& date);

signals:
    // The timer was armed to go off at fireDate (never in the past), in
    // `seconds` from now (zero or less for an alarm due at once).
    void armed(const QDateTime& fireDate, double seconds);
    void due(const AlarmRecord& record, AlarmQueue::Cause cause);
    // The pending alarms, or the wake or network-change alarm, changed.
    void changed();

private:
    struct Pending {
        Serial serial;
        AlarmRecord record;
    };

    void insert(const AlarmRecord& record);
    void disarm(const QString& why);

    tovana::Clock& m_clock;
    QList<Pending> m_pending;
    Serial m_nextSerial = 1;
    QPointer<tovana::Timer> m_timer;
    std::optional<AlarmRecord> m_wakeAlarm;
    std::optional<AlarmRecord> m_networkAlarm;
    bool m_stopped = false;
};
