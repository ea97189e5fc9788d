#pragma once

#include "network/Reachability.h"

namespace tovana {

// Reachability for tests: whatever the test sets (Unknown at first).
class FakeReachability final : public Reachability {
public:
    State state() const override { return current; }

    State current = State::Unknown;
};

} // namespace tovana
