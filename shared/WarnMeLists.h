#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

namespace tovana {
class Clock;
} // namespace tovana

// The suite's two editable lists of texts, each a property-list array kept in
// order: "WarnMeTimes", the durations of the clock's "Warn me in" submenu and
// the stopwatch's preset start times (each entry a whole number of seconds in
// decimal, or "-" for a separator), and "WarningTitles", the titles the
// alarms pane offers (a title starting with "-" shows disabled).
//
// A list has three copies, and the first that reads as an array wins, even
// an empty one:
//   the user's       <user support folder>/<listName>.plist  (userCopyPath)
//   the machine's    <machine list folder>/<listName>.plist  (machineCopyPath)
//   the default      a path the caller gives: its bundle's resource
// A copy that is there but cannot be read as an array is logged and passed
// over. Every call reads the files again; nothing is cached. Any one thread
// at a time.

// The list, as texts: a number entry reads as its decimal text, entries of
// other kinds are left out. Never fails: with no readable copy the list is
// empty, and "no data loaded for <listName>" is logged.
QStringList loadWarnMeTitles(const QString& listName, const QString& defaultPath);

// The same copies in the same order, the entries as the array holds them
// (texts and numbers); nothing when none is an array.
std::optional<QVariantList> loadWarnMeList(const QString& listName, const QString& defaultPath);

// The default copy alone (an empty list, logged, when it cannot be read).
QStringList loadWarnMeDefaults(const QString& listName, const QString& defaultPath);

// Whether the user's or the machine's copy is there as a regular file (not a
// folder).
bool hasCustomWarnMeFile(const QString& listName);

QString warnMeUserCopyPath(const QString& listName);
QString warnMeMachineCopyPath(const QString& listName);

// Writes entries as an XML property-list array at path in one atomic step. A
// file there that is not an array is kept as "<path>.damaged-<time>" (the
// clock's local time) first; one that cannot be read at all (a pipe, no
// permission) is left alone and the write fails. A missing folder is made.
tovana::Status writeWarnMeList(const QStringList& entries, const QString& path, const tovana::Clock& clock);

// A duration entry's seconds: a text counts by the whole number it starts
// with (after spaces), so a text that starts with no number is 0 seconds; a
// number by its value.
int warnMeSeconds(const QVariant& entry);

// A strings-table look-up: the localized text for key, else fallback.
using WarnMeLookup = std::function<QString(const QString& key, const QString& fallback)>;

// The title of a duration: with h hours, m minutes and r seconds, the first
// of "%d hours, %d min. %d sec", "%d hours, %d min", "%d hours, %d sec",
// "%d hours", "%d min. %d sec", "%d min", "%d sec" whose non-zero parts fit.
// 90 is "1 min. 30 sec", 3660 "1 hours, 1 min", a day "24 hours". Without a
// look-up the texts stay as written.
QString warnMeDurationTitle(int seconds, const WarnMeLookup& lookup = {});
