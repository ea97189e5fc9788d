#pragma once

namespace tovana {
class Clock;
class NotificationCenter;
class SettingsDomain;
} // namespace tovana

// What the calculator's engine is handed: the main application fills it in
// from its own services (tests from fakes). Every member is a reference that
// outlives the engine.
struct AbaxEngineServices {
    // Times the last key, for the hide after some idle seconds.
    const tovana::Clock& clock;
    // The process's local notification centre, which carries
    // "AbaxPreferencesChanged".
    tovana::NotificationCenter& notifications;
    // The suite's settings domain, where the calculator's settings live.
    tovana::SettingsDomain& settings;
};
