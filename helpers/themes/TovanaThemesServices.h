#pragma once

namespace tovana {
class AlertPanel;
class Clock;
class DesktopServices;
} // namespace tovana

// Every outside service of the theme creation application "Tovana Themes
// Creation", handed in by reference. main() makes it from the process's
// real services; tests from a virtual clock and the recording fakes. Each
// must outlive whatever it is handed to.
struct TovanaThemesServices {
    // The start-up line's date.
    tovana::Clock& clock;
    // Opens the user's "Themes" folder in the file manager.
    tovana::DesktopServices& desktop;
    // The file errors of a save, and a name that cannot be a theme's.
    tovana::AlertPanel& alerts;
};
