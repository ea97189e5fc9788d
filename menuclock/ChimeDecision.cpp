/*
 * Applies the quiet hours and picks the chime, the number of strokes and the spoken text for a
 * given time, using only the arguments and the look-up passed in.
 */
#include "ChimeDecision.h"

#include "text/FormatText.h"

using namespace Qt::StringLiterals;

namespace {

QString localized(const ChimeStringLookup& lookup, const QString& key)
{
    // Calling an empty std::function would throw, so a missing look-up counts as an empty answer.
    const QString text = lookup ? lookup(key) : QString();
    return text.isEmpty() ? key : text;
}

} // namespace

QuietHoursCheck checkQuietHours(int g, int quietStart, int quietEnd)
{
    QuietHoursCheck check;
    check.beforeStart = g < quietStart ? 1 : 0;
    check.afterEnd = g > quietEnd ? 1 : 0;
    // With limits 2200 and 700, 2300 fails beforeStart and 700 fails afterEnd, so both are quiet;
    // 701 passes both and may sound.
    if (quietStart == 0)
        check.maySound = true;
    else if (quietStart > quietEnd)
        check.maySound = check.afterEnd && check.beforeStart;
    else
        check.maySound = check.beforeStart || check.afterEnd;
    return check;
}

ChimeKind chimeKind(int minute, const ChimeSettings& settings)
{
    if (minute == 45 && settings.bChime3Quarter)
        return ChimeKind::ThreeQuarter;
    if (minute == 30 && settings.bChimeHalf)
        return ChimeKind::Half;
    if (minute == 15 && settings.bChimeQuarter)
        return ChimeKind::Quarter;
    if (minute == 0)
        return ChimeKind::FullHour;
    return ChimeKind::None;
}

int strokeCount(int hour, int chimeOnlyOnce)
{
    if (chimeOnlyOnce == 0)
        return 1;
    // The second modulo keeps a negative hour within 0 to 11. 15 gives 3, while 0 and 12 both give
    // 0, which becomes 12 strokes.
    const int h = ((hour % 12) + 12) % 12;
    return h == 0 ? 12 : h;
}

QString spokenHour(int hour, int oClockFlag, const QString& amPmMarker, const ChimeStringLookup& lookup)
{
    const int h12 = ((hour % 12) + 12) % 12;
    if (oClockFlag != 0)
        return tovana::fillFormat(localized(lookup, u"%d%@ "_s), {h12, amPmMarker});
    if (hour == 0)
        return localized(lookup, u"Mid Night"_s);
    if (hour == 12)
        return localized(lookup, u"Noon"_s);
    return tovana::fillFormat(localized(lookup, u"%d oClock"_s), {h12, QString()});
}
