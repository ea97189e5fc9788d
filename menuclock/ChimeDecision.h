#pragma once

#include "ChimeSettings.h"

#include <QString>

#include <functional>

// What the clock's chimes do, decided from the wall-clock time alone: the
// settings packed in the "Chimes" text, the quiet hours, which chime a whole
// minute asks for, how many strokes the hour gets and what is spoken.

// The quiet-hours rule for g = hour * 100 + minute, with both limits in the
// same form. Both limits are quiet.
struct QuietHoursCheck {
    bool maySound = true;
    // The two halves of the rule, 0 or 1, for the debug log line.
    int beforeStart = 0; // g < quietStart
    int afterEnd = 0;    // g > quietEnd
};

// quietStart 0: no quiet hours. quietStart > quietEnd (over midnight): chimes
// only when quietEnd < g < quietStart. Otherwise only when g < quietStart or
// g > quietEnd.
QuietHoursCheck checkQuietHours(int g, int quietStart, int quietEnd);
inline bool chimesMaySound(int g, int quietStart, int quietEnd)
{
    return checkQuietHours(g, quietStart, quietEnd).maySound;
}

// The chime of second 0 of minute `minute`; the first of these that holds:
// :45 with bChime3Quarter, :30 with bChimeHalf, :15 with bChimeQuarter, :00
// (FullHour, whatever the settings: the full hour speaks when bSpeakHour and
// strikes when bChimeHour), else None.
enum class ChimeKind { None, ThreeQuarter, Half, Quarter, FullHour };
ChimeKind chimeKind(int minute, const ChimeSettings& settings);

// The strokes the hour gets (hour 0..23): 1 when chimeOnlyOnce is 0, else the
// hour on a 12-hour dial (12 at 0:00 and at 12:00).
int strokeCount(int hour, int chimeOnlyOnce);

// Gives the localized text for a key of the strings table; an empty answer
// counts as the key itself.
using ChimeStringLookup = std::function<QString(const QString& key)>;

// What is spoken at the full hour (hour 0..23). With oClockFlag set: the
// format of key "%d%@ " with the hour on a 12-hour dial (0 at midnight) and
// amPmMarker. Otherwise "Mid Night" at 0, "Noon" at 12, else the format of key
// "%d oClock" with the hour on a 12-hour dial. The number and the marker fill
// the format's "%d" and "%@" in whichever order they stand there (see
// tovana::fillFormat); the format never reaches printf.
QString spokenHour(int hour, int oClockFlag, const QString& amPmMarker, const ChimeStringLookup& lookup);
