#pragma once

#include <QString>

#include <optional>

namespace tovana {
class SettingsDomain;
}

// The sound-path settings of the chimes and alarms ("CustomChimeSoundPath",
// "ChimeQuarterSoundPath", "ChimeHalfSoundPath", "Chime3QuarterSoundPath",
// "CustomSoundPath") and the suite's own sounds that stand in for them until
// the user picks others, so a new user hears something good.
//
// A key that is present is the user's choice, even when it is empty (no
// sound). A key that is absent gives the suite's own sound for it, when that
// file is there; otherwise none.
std::optional<QString> soundPathSetting(const tovana::SettingsDomain& domain, const QString& key);

// The suite's own sound for one of the keys above; empty for any other key.
QString suiteSoundFor(const QString& key);
