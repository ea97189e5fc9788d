#pragma once

#include "AlarmRecord.h"

#include "core/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

// What the alarms pane's editor decides without its widgets: which fields a
// repeat type uses, the record an add builds from them, and the texts of the
// alarms table.
namespace AlarmRecordBuilder {

// The repeat pop-up's entries, in order: each a RepeatEventType, or 6 and 8
// for its two separators.
struct RepeatItem {
    int tag;
    const char16_t* title; // looked up in the strings table; empty for a separator
};
const QList<RepeatItem>& repeatItems();
// The title of the repeat entry of type, as written (empty when none has it).
QString repeatTitle(int type);

// Which of the editor's fields the type uses; nothing for the separators.
struct FieldStates {
    bool weekdays = false;
    bool time = false;
    bool dayOfMonth = false;
    bool month = false;
};
std::optional<FieldStates> fieldStatesFor(int type);

// The weekdays a type stands for, as Days writes them ("0,1,2,3,4,5,6" for
// every day); empty for the types that take no weekdays and for type 0,
// whose days are the boxes the user checked.
QString fixedDaysOf(int type);
// The numbers of a Days text (items read as whole numbers after spaces;
// items that are no number in 0..6 are left out).
QList<int> daysOf(const QString& days);
// Days from the checked boxes (0 Sunday to 6 Saturday), ascending.
QString daysText(const QList<int>& checked);

// What the editor holds when the user adds an alarm.
struct Editor {
    int type = AlarmRepeat::OnDays;
    QList<int> checkedDays; // type 0
    int dayOfMonth = 0;     // the day field, for types 4, 5 and 9
    int month = 0;          // 1..12, the month pop-up, for types 5 and 9 (stored for 4 too)
    bool speak = false;
    bool dialog = false;
    bool open = false;
    int extraPlays = 0;
    QString soundPath;
    QString openPath;
    QString title;
    QString message;
};

// The record for an add at `when` (the moment the time field reads as; for
// the wake and network-change types noon of the day). Refused, with the
// reason, when the day field and month name no day (31 June, 30 February,
// a day outside 1 to 31; 29 February is a day), or a weekday alarm has no
// day checked. The fire date of a monthly or yearly alarm is `when`'s time
// of day on the first day from `when`'s month on that has the chosen day
// (29 February: the next leap year), so it is always a date the file can
// hold; only its time of day counts.
tovana::Result<AlarmRecord> buildRecord(const Editor& editor, const QDateTime& when, const QTimeZone& zone);

// Whether records already hold an alarm of the wake or network-change type
// `type` (only one of each is kept).
bool hasSingleOfType(const QList<AlarmRecord>& records, int type);

// The alarms table's cells, by column 1 to 6 (time, repeat, title, message,
// sound, path), in zone and locale; a missing or odd value shows as empty.
// home is abbreviated to "~" in the path column.
QString cellText(const AlarmRecord& record, int column, const QTimeZone& zone, const QLocale& locale,
                 const QString& home);

} // namespace AlarmRecordBuilder
