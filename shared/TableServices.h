#pragma once

namespace tovana {
class Clock;
class KeyRepeatSettings;
class SoundService;
} // namespace tovana

// What the suite's tables need of the outside: the clock their type-ahead
// times out on, the desktop's key repeat it waits as long as, and the beep
// of a selection that cannot move. Handed in by reference from the pane's
// services; each must outlive the tables made with it.
struct TableServices {
    tovana::Clock& clock;
    const tovana::KeyRepeatSettings& keyRepeat;
    tovana::SoundService& sound;
};
