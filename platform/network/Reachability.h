#pragma once

namespace tovana {

// Whether the machine can reach the network at all, as the desktop's network
// service last said. Asking costs nothing (the answer is kept up to date by
// the service's own announcements) and never waits. Callers that are about to
// fetch something skip the fetch only on Disconnected: every other answer,
// Unknown above all (no network service, or one that cannot tell), means go
// on and let the request itself fail. Main thread only.
class Reachability {
public:
    enum class State {
        Unknown,      // nobody can tell
        Disconnected, // no network at all
        Local,        // a network, but only the machine's own or the local one
        Site,         // a network beyond the local one, but not the internet
        Online,       // the internet
    };

    virtual ~Reachability() = default;

    virtual State state() const = 0;

    // Whether a fetch is worth starting: anything but Disconnected.
    bool mayBeReachable() const { return state() != State::Disconnected; }

    // Qt's network information (NetworkManager's view on most desktops),
    // loaded on first use; without a backend every answer is Unknown. For
    // main() and the plug-in factories, which hand it on.
    static Reachability& system();

protected:
    Reachability() = default;
    Reachability(const Reachability&) = default;
    Reachability& operator=(const Reachability&) = default;
};

} // namespace tovana
