#pragma once

#include "input/KeyRepeatSettings.h"

namespace tovana {

// A keyboard whose repeat delay a test sets; nothing until it does.
class FakeKeyRepeatSettings final : public KeyRepeatSettings {
public:
    void set(std::optional<std::chrono::milliseconds> delay) { m_delay = delay; }
    std::optional<std::chrono::milliseconds> initialDelay() const override { return m_delay; }

private:
    std::optional<std::chrono::milliseconds> m_delay;
};

} // namespace tovana
