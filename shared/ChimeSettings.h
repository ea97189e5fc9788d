#pragma once

#include <QString>

// The chime settings, packed in the setting "ChimeStates" as
// "Chimes: %d %d %d %d %d %d %d" (the fields in the order below, C locale).
// The chimes pane writes it; the clock reads it (or takes the text the
// pane's "com.pelorin.tovana.LoadTimerOptions" carries). Each field is 0
// (off) or not 0 (on).
struct ChimeSettings {
    int bSpeakHour = 0;     // speak the hour at every full hour
    int bChimeOnlyOnce = 0; // 0: one stroke at full hours; else one per hour of the 12-hour dial
    int bChimeHour = 0;     // strike at full hours
    int bChimeQuarter = 0;  // chime at :15
    int bChimeHalf = 0;     // chime at :30
    int bChime3Quarter = 0; // chime at :45
    int oClockFlag = 0;     // speak "3 PM" rather than "3 o'clock"

    friend bool operator==(const ChimeSettings&, const ChimeSettings&) = default;

    // Fields the text does not reach stay 0; a text that does not match at
    // all (or no setting) gives all 0.
    static ChimeSettings parse(const QString& text);
    // The packed text.
    QString text() const;
};
