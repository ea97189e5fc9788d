#pragma once

#include <QString>
#include <QVariantList>

// What the stopwatch shows, as pure functions.
namespace StopWatchDisplay {

// The display resolutions (the tags of the resolution pop-up); any other
// value shows minutes.
constexpr int tenths = 1;
constexpr int seconds = 10;
constexpr int minutes = 60;

// The digits for a time in seconds at a resolution:
//   tenths   "00:05.4", " 1:15.3", "1:02:05.4"
//   seconds  "00:05", "01:15", "1:02:05"
//   minutes  "0:01 min.", "1:02 min."
// The time is first cut down to the resolution and only then split into
// hours, minutes and seconds, so a part never reads 60 (59.96 s is
// "00:59.9", never "00:60.0"). A negative or not-a-number time shows as 0.
QString formatTime(double time, int resolution);

// The title of a preset start time of that many seconds, as a format (the
// key of the strings table) and its numbers, for h, n and c the hours,
// minutes and seconds:
//   "%d hours, %d min. %d sec" (h, n, c)   "%d hours, %d min" (h, n)
//   "%d hours, %d sec" (h, c)              "%d hour" (h)
//   "%d min. %d sec" (n, c)                "%d min" (n)
//   "%d sec" (c)
// The first is never translated; translatable says so.
struct PresetTitle {
    QString format;
    QVariantList numbers;
    bool translatable = true;
};
PresetTitle presetTitle(int seconds);

} // namespace StopWatchDisplay
