#pragma once

#include "bundle/Bundle.h"

#include <QString>

namespace tovana {
class DesktopServices;
class SoundService;
} // namespace tovana

// Opens the suite's help pages: HTML files in the "Tovana Help" resource
// folder of a bundle, shown by the desktop's handler for local HTML files
// (the browser). Each deliverable makes its helper from its own bundle and
// the desktop and sound services it was handed. Main thread only.
class kelApplHelp {
public:
    // A helper for bundle's help, opening through desktop and beeping through
    // sound (both must outlive it).
    kelApplHelp(tovana::Bundle bundle, tovana::DesktopServices& desktop, tovana::SoundService& sound);

    // Opens page (a file name inside the help folder), or the help folder
    // itself when page is empty. A missing folder or page, or a refusal by
    // the desktop, logs "Help missing: <path>" and beeps.
    void ShowHelpPage(const QString& page);

    // The main page, "TovanaHelp.html".
    void ShowHelp();

private:
    tovana::Bundle m_bundle;
    tovana::DesktopServices& m_desktop;
    tovana::SoundService& m_sound;
};
