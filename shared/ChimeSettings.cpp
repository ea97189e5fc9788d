/*
 * Converts the chime fields to and from one packed line. Both directions share a single format
 * string, so the two argument lists must keep the same fields in the same order.
 */
#include "ChimeSettings.h"

#include "text/PackedText.h"

namespace {
constexpr const char* chimesFormat = "Chimes: %d %d %d %d %d %d %d";
} // namespace

ChimeSettings ChimeSettings::parse(const QString& text)
{
    ChimeSettings s;
    tovana::scanPacked(text, chimesFormat, &s.bSpeakHour, &s.bChimeOnlyOnce, &s.bChimeHour, &s.bChimeQuarter,
                       &s.bChimeHalf, &s.bChime3Quarter, &s.oClockFlag);
    return s;
}

QString ChimeSettings::text() const
{
    return tovana::formatPacked(chimesFormat, bSpeakHour, bChimeOnlyOnce, bChimeHour, bChimeQuarter, bChimeHalf,
                                bChime3Quarter, oClockFlag);
}
