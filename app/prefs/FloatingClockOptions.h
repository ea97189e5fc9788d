#pragma once

#include "FloatingClockSettings.h"

#include "hotkeys/HotKeyCenter.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace tovana {
class DistributedNotificationCenter;
class SettingsDomain;
} // namespace tovana

// What the floating clocks pane reads and stores, without its widgets: the
// thirteen values of "FloatingStates" (the pane's reading of them), the
// shown and hot-key switches, the font, the two colours, the clocks' format
// and the hot key. Every store goes to the suite domain, which is
// synchronised before the clock extra is told (distributed notification
// "TovanaFloatingClockPrefsChangeNotification"). Main thread only.
namespace FloatingClockOptions {

// The pane's pop-ups: three window levels, up to eight columns, the
// sixteen faces.
inline constexpr FloatingClockSettings::PaneItems paneItems{3, 8, 16};

// The name the floating clocks' hot key is registered under.
inline const QString hotKeyName = QStringLiteral("TovanaHotKeyFloater");

struct State {
    FloatingClockSettings values;
    std::optional<QFont> font;
    QColor background;
    QColor text;
    // The combination shown; none is the empty combination.
    std::optional<tovana::KeyCombination> hotKey;
};

// Reads the pane's values: the packed text as the pane reads it (fields 1,
// 12 and 13 at 0, 1 and 1 before a text is scanned), the switches from
// "Floater" and "FloaterHotKeyEnabled", light grey on blue as the colours'
// defaults, "LucidaGrande" at 14 points as the font's, and the stored hot
// key.
State load(const tovana::SettingsDomain& suite);

// Stores everything and tells the clock extra, the packed text as the
// notification's object; returns that text.
QString save(tovana::SettingsDomain& suite, tovana::DistributedNotificationCenter& notifications, const State& state);

// Which controls take part: the country only with labels; the size, the
// face, the AM/PM text and the second hand only on analog clocks.
struct Enabling {
    bool country = true;
    bool analogOnly = true;
    friend bool operator==(const Enabling&, const Enabling&) = default;
};
Enabling enabling(const FloatingClockSettings& values);

// The format the custom format sheet starts from.
QString sheetFormat(const tovana::SettingsDomain& suite);
// The sheet ended: a chosen format is stored, synchronised and announced
// without an object; a cancelled one (none) changes and posts nothing.
void formatChosen(tovana::SettingsDomain& suite, tovana::DistributedNotificationCenter& notifications,
                  const std::optional<QString>& format);

// The hot-key check box was switched off: the hot key is removed and
// "FloaterHotKeyEnabled" cleared, with nothing synchronised or posted.
void hotKeySwitchedOff(tovana::SettingsDomain& suite, tovana::HotKeyCenter& hotKeys);

// The capture sheet ended with a combination (empty for a cleared one), or
// cancelled (none): the combination to show and whether the hot key is on.
// A chosen combination is stored; a cancelled or empty one leaves the hot
// key off (stored as -1 and -1). Then "TovanaHotKeyNotification" asks the
// application to register its hot keys again from the settings.
struct HotKeyEnd {
    std::optional<tovana::KeyCombination> shown;
    bool enabled = false;
};
HotKeyEnd hotKeySheetEnded(tovana::SettingsDomain& suite, tovana::DistributedNotificationCenter& notifications,
                           const std::optional<tovana::KeyCombination>& before,
                           const std::optional<std::optional<tovana::KeyCombination>>& chosen);

// The text the hot-key field shows ("" for the empty combination).
QString hotKeyText(const std::optional<tovana::KeyCombination>& combination);

} // namespace FloatingClockOptions
