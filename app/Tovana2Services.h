#pragma once

namespace tovana {
class Bundle;
class Clock;
class DistributedNotificationCenter;
class Workspace;
} // namespace tovana

// Every outside service of the main application "Tovana 2", handed in by
// reference. main() makes it from the process's real services; a test makes
// it from a virtual clock, an in-process centre and a workspace on a bus of
// its own. Each must outlive whatever it is handed to.
//
// The settings are not in here yet: until they are, the suite domain is
// reached by name (SettingsDomain::named()).
struct Tovana2Services {
    tovana::Clock& clock;
    tovana::DistributedNotificationCenter& notifications;
    tovana::Workspace& workspace;
    // The application's own bundle, as announced to the workspace.
    const tovana::Bundle& bundle;
};
