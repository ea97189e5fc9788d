#pragma once

#include "AlarmRecord.h"

#include <QList>
#include <QString>

#include <functional>

class QDateTime;

namespace tovana {
class SettingsDomain;
}

// Snoozing an alarm: a new one-shot alarm, made from the current alarm
// settings as the clock makes its "Warn me in" alarms, that the clock adds to
// its pending alarms and hands back when it falls due.
namespace WarnmeSnooze {

struct Choice {
    QString title;
    int seconds;
};

// Localised text for an English key (the key itself when there is none).
using Lookup = std::function<QString(const QString& key)>;

// The snooze pop-up's choices, shortest first.
QList<Choice> choices(const Lookup& lookup);
// Which of them is chosen when the window opens.
constexpr int defaultChoice = 1;

// The record: kind 7 at fireDate, with "TimerMessages" (default "alert"),
// "TimerTitle" (default "Tovana"), the speech, window and open switches,
// the repeats, "TimerOpenThisPath" and "CustomSoundPath" (each "" when
// absent) of settings, the suite domain, already synchronised. The open
// switch is on only with an open path.
AlarmRecord record(const tovana::SettingsDomain& settings, const QDateTime& fireDate);

} // namespace WarnmeSnooze
