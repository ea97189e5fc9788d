#pragma once

#include <QString>
#include <QVariantMap>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// How the switcher's menu shows applications ("VobFlag").
namespace SwitcherDisplay {
inline constexpr int iconAndName = -3;
inline constexpr int nameOnly = -4;
inline constexpr int iconOnly = -5;
// Whether items of that mode carry icons (icon and name, icon only).
constexpr bool showsIcons(int mode)
{
    return mode == iconAndName || mode == iconOnly;
}
} // namespace SwitcherDisplay

// "RecentSortFlag": recent applications by name, or by group and name.
namespace SwitcherRecentSort {
inline constexpr int byName = 0;
inline constexpr int byGroup = 100;
} // namespace SwitcherRecentSort

// The switcher's settings, kept as 32-bit numbers in the suite domain
// "com.norvane.Tovana2".
struct SwitcherFlags {
    int VobFlag = SwitcherDisplay::iconAndName;
    int RecentFlag = 1;
    int RecentSortFlag = SwitcherRecentSort::byName;
    int PrefsFlag = 1;

    friend bool operator==(const SwitcherFlags&, const SwitcherFlags&) = default;
};

// The settings as stored. "VobFlag", "RecentFlag" and "PrefsFlag" absent
// from the suite domain are taken from the earlier version's domain
// "com.pelorin.Tovana", and else the defaults; "RecentSortFlag" only from
// the suite domain. A stored 0 for "VobFlag" is icons and names. Values the
// menu cannot follow (another display mode, another sort, a switch other
// than 0 or 1) are logged and taken as the default, or as 1 for a non-zero
// switch, so that every option item can turn its setting back.
SwitcherFlags readSwitcherFlags(const tovana::SettingsDomain& suite, const tovana::SettingsDomain& earlier);

// Stores one setting and writes the domain out (without waiting for another
// process's lock, see SettingsDomain::synchronise()), so the other
// processes and the next load see it.
void storeSwitcherFlag(tovana::SettingsDomain& suite, const QString& key, int value);

// What the switcher leaves behind when it is unloaded: the first time
// ("upgraded" absent), "upgraded" = 2 and the current "PrefsFlag",
// "RecentFlag" and "VobFlag" (so that values read from the earlier domain
// reach the suite's once); every time, the recent applications under
// "RecentList". Then the domain is written out. False (and a log line) when
// it could not be written yet; the domain keeps trying by itself.
bool writeSwitcherPrefs(tovana::SettingsDomain& suite, const SwitcherFlags& flags, const QVariantMap& recentList);
