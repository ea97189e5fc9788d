#pragma once

#include <QString>

#include <optional>

// The floating world clocks' thirteen options packed into the one settings
// value "FloatingStates":
//   "Floating: %d %d %d %d %d %d %d %d %3.3f %3.3f %3.3f %d %d"
// written and scanned in the C locale, whatever the user's locale. The
// floating clocks pane writes it, the clock extra reads it; each reader
// has fallbacks and replacements of its own (below), and both take the
// shown switch from the key "Floater" rather than from the text.
struct FloatingClockSettings {
    static inline const QString key = QStringLiteral("FloatingStates");
    // What the main application writes for a new user.
    static inline const QString firstRunValue =
        QStringLiteral("Floating: 1 1 1 0 1 0 0 1 72.000 2.000 0.750 1 1");

    // The keys beside it in the suite domain.
    static inline const QString showKey = QStringLiteral("Floater");
    static inline const QString hotKeyEnabledKey = QStringLiteral("FloaterHotKeyEnabled");
    static inline const QString hotKeyCodeKey = QStringLiteral("hotKeyCodeFloater");
    static inline const QString hotKeyModifiersKey = QStringLiteral("hotKeyModifiersFloater");
    static inline const QString fontKey = QStringLiteral("FloaterFont");
    static inline const QString backgroundColourKey = QStringLiteral("FloaterBGColor");
    static inline const QString textColourKey = QStringLiteral("FloaterTextColor");
    static inline const QString timeFormatKey = QStringLiteral("CustomFloatTime");
    // The format the clock extra uses, and the one the pane's sheet starts
    // from, when CustomFloatTime is absent.
    static inline const QString clockExtraTimeFormat = QStringLiteral("%a %d, %1I:%M %p");
    static inline const QString paneTimeFormat = QStringLiteral("%a %d, %I:%M %p");

    // The window levels of field 2.
    enum WindowLevel { DesktopLevel = 0, NormalLevel = 1, FloatingLevel = 2 };

    int shown = 0;          // 1: written, never read back (see showKey)
    int windowLevel = 1;    // 2: WindowLevel
    int showText = 1;       // 3: labels under the clocks
    int includeCountry = 0; // 4: the country in the labels
    int hotKeyEnabled = 0;  // 5: written from the same switch as hotKeyEnabledKey
    int digital = 0;        // 6: 0 analog, 1 digital
    int columns = 0;        // 7: the number of columns minus one
    int faceType = 1;       // 8: 0-15, see ClockFaceResources::styleOf()
    float clockSize = 64.0f;   // 9: points
    float spacing = 2.0f;      // 10: points between the clocks
    float opacity = 0.75f;     // 11: window opacity, 0-1 (three decimals)
    int showAMPM = 1;       // 12: AM/PM text on analog faces
    int secondHand = 1;     // 13: second hand, and a refresh every second

    int columnCount() const { return columns + 1; }

    // The packed text of all thirteen fields.
    QString text() const;

    // Scans text over these values: the fields read before the first one
    // that cannot be read take the scanned values, the others keep what
    // they hold. Returns how many were read; a text that does not begin
    // with "Floating:" reads none.
    int scan(const QString& packed);

    // The clock extra's reading: its values before reading (0 -1 1 0 0 0
    // -1 -1 128 -1 -1 1 1, the columns as a count), the text scanned over
    // them when there is one, shown from Floater, then its replacements: a
    // negative level, face or label flag becomes 1, a column count of 0 or
    // less becomes 1, a negative spacing 2, a negative opacity 1, a size
    // below 16 becomes 64.
    static FloatingClockSettings forClockExtra(const std::optional<QString>& packed, bool floater);

    // The pane's reading. Without a text, its own defaults (0 1 1 0 0 0 0 1
    // 64 2 0.75 1 1); with one, those defaults scanned over. Then shown from
    // Floater and the hot-key field from FloaterHotKeyEnabled, and its
    // replacements: a size, spacing or opacity below 0.1 becomes 64, 2 or
    // 0.75; a level, column or face outside its pop-up's items (counted
    // here) becomes 1, 0 or 1.
    struct PaneItems {
        int windowLevels = 3;
        int columns = 8;
        int faces = 16;
    };
    static FloatingClockSettings forPreferencesPane(const std::optional<QString>& packed, bool floater,
                                                    bool hotKeyEnabled, const PaneItems& items);

    friend bool operator==(const FloatingClockSettings&, const FloatingClockSettings&) = default;
};
