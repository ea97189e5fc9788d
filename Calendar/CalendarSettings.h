#pragma once

#include <QString>

// The calendar window's twelve options packed into the one settings value
// "calSettings":
//   "Calendar: S[%d] W[%d] D[%d] M[%d] W[%d] T[%d] V[%d] T[%2.3f] G[%d %d] %d K[%d]"
// The letters only mark the fields; they are told apart by position. The text
// is written and scanned in the C locale, whatever the user's locale.
struct CalendarSettings {
    static inline const QString key = QStringLiteral("calSettings");
    // What the main application writes for a new user.
    static inline const QString firstRunValue =
        QStringLiteral("Calendar: S[0] W[1] D[0] M[2] W[0] T[0] V[0] T[0.950] G[0 1] 0 K[1]");

    int firstWeekday = 0;      // S: 0 Sunday, 1 Monday, 2 Saturday
    int windowLevel = 1;       // W: 0 desktop, 1 normal, 2 floating
    int doubleClickAction = 0; // D
    int layoutTag = 1;         // M: 1..12
    int weekNumbers = 0;       // W: 0 or 1
    int windowType = 0;        // T: 0 textured, 1 titled, 2 titled and clear, 3 borderless and clear
    int vertical = 0;          // V: 0 or 1
    float opacity = 0.95f;     // T: 0..1, written with three decimals
    int horizontalGrid = 0;    // G, first number
    int verticalGrid = 1;      // G, second number
    int openAtLaunch = 0;      // the bare number
    int hotKey = 0;            // K

    // The packed text of all twelve fields.
    QString text() const;

    // Scans text over these values: the fields read before the first mismatch
    // take the scanned values, the others keep what they hold (the reader's
    // fallbacks). Returns how many fields were read; a text that does not
    // begin with "Calendar: S[" reads none.
    int scan(const QString& packed);

    // Each reader's fallbacks. The window controller leaves the vertical,
    // open-at-launch and hot-key fields as a new controller holds them (0).
    static CalendarSettings preferencesPaneFallbacks();
    static CalendarSettings windowFallbacks();

    friend bool operator==(const CalendarSettings&, const CalendarSettings&) = default;
};
