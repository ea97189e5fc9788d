#pragma once

#include <chrono>
#include <optional>

namespace tovana {

// How the desktop repeats a held key: the delay before the first repeat.
// Type-ahead in the suite's tables waits about that long before it starts a
// new search, so a slow typist is given the time the desktop gives them.
// Asked afresh on every call, so a change in the desktop's keyboard settings
// counts at once. Main thread only.
class KeyRepeatSettings {
public:
    virtual ~KeyRepeatSettings() = default;

    // The delay, or nothing when the desktop does not tell (Wayland, the
    // offscreen platform, no QGuiApplication).
    virtual std::optional<std::chrono::milliseconds> initialDelay() const = 0;

    // The X server's keyboard (its XKB controls) where there is one. For
    // main() and the plug-in factories, which hand it on.
    static KeyRepeatSettings& system();

protected:
    KeyRepeatSettings() = default;
    KeyRepeatSettings(const KeyRepeatSettings&) = default;
    KeyRepeatSettings& operator=(const KeyRepeatSettings&) = default;
};

} // namespace tovana
