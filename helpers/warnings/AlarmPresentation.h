#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

namespace tovana {
class SettingsDomain;
}

// What one due alarm asks of the alarm window, read once on arrival: whether
// it is shown, spoken and opens something, its texts, its sound and how often
// the sound repeats.
//
// Alarms normally arrive with their record (the clock's alarm as it was
// pending). One that arrives without a dictionary is presented from the
// alarm settings instead: the flags, the repeats and the sound come from the
// suite domain, its kind is 1 (daily), and it has no fire time, title,
// message or open path.
struct AlarmPresentation {
    bool fromRecord = false;
    int kind = 1;            // RepeatEventType
    bool isSet = false;      // shown in the window
    bool isOpenSet = false;  // opens a document or address
    bool speakAlarm = false; // spoken
    QDateTime fireDate;      // invalid when the record has none
    int cntSound = 0;        // extra plays after the first
    QString soundPath;       // empty: no sound
    // Read only when the alarm is shown or spoken; none when absent. An empty
    // title counts as none, so the settings' title stands in for it.
    std::optional<QString> title;
    std::optional<QString> message;
    // Read only when the alarm opens something.
    std::optional<QString> openPath;

    // How late an alarm may be shown before the window says it was missed
    // while the machine slept.
    static constexpr std::chrono::milliseconds missedAfter{5000};

    // The alarm in userInfo (a dictionary, or anything else for an alarm
    // without a record); settings is the suite domain, already synchronised.
    static AlarmPresentation read(const QVariant& userInfo, const tovana::SettingsDomain& settings);

    // "\n <title>\n<message>\n", each empty when absent: what is spoken.
    QString spokenText() const;

    // Whether the window adds the missed-while-sleeping line at now: only for
    // an alarm with a record, of a timed kind (0 and more, not the wake and
    // network-change kinds), whose fire time lies more than missedAfter in
    // the past.
    bool missedWhileSleeping(const QDateTime& now) const;
};
