#pragma once

#include "ChimeDecision.h"
#include "MenuBarSettings.h"

#include <QString>

#include <optional>

namespace tovana {
class SettingsDomain;
}

// How the clock reads its options from the suite domain "com.norvane.Tovana2":
// what the bar shows (or what the packed options text of a preferences notice
// says), and the chime and alarm options. It only reads; the caller
// synchronises the domain first. Absent keys take the readers' defaults, so a
// stored 0 stays 0.
class ClockSettingsReader {
public:
    // The chime and alarm options.
    struct TimerOptions {
        ChimeSettings chime;
        int quietStart = 0;     // "QuietStart", hours * 100 + minutes
        int quietEnd = 0;       // "QuietEnd"
        int alarmIconIndex = 0; // "alarmIconIndex": 0 the red alarm clock, else the push pin
    };

    // The menu-bar settings. The bits come from packed ("<bar> <items>
    // [<network>]", see MenuBarPrefsString) when given, keeping the network
    // switch of previous when the text leaves it out; else from the domain.
    // A font that cannot be read stays as previous had it; hasSec is left as
    // it was (see TovanaMenu::CheckForSecFormat).
    static MenuBarSettings menuBar(const tovana::SettingsDomain& suite, const std::optional<QString>& packed,
                                   const MenuBarSettings& previous);

    // The timer options; the chimes from packedChimes (a "Chimes: ..." text a
    // notice carries) when given, else from "ChimeStates".
    static TimerOptions timerOptions(const tovana::SettingsDomain& suite, const std::optional<QString>& packedChimes);
};
