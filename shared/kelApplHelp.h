#pragma once

#include "bundle/Bundle.h"

#include <QString>

#include <functional>

namespace tovana {
class DesktopServices;
}

// Opens the suite's help pages: HTML files in the "Tovana Help" resource
// folder of a bundle, shown by the desktop's handler for local HTML files
// (the browser). Main thread only.
class kelApplHelp {
public:
    using Beep = std::function<void()>;

    // The process's helper for the main bundle and the desktop, made on first
    // use and never destroyed.
    static kelApplHelp& sharedInstance();

    // A helper for bundle's help, opening through desktop (which must outlive
    // it) and beeping with beep (QApplication::beep when empty).
    kelApplHelp(tovana::Bundle bundle, tovana::DesktopServices& desktop, Beep beep = {});

    // Opens page (a file name inside the help folder), or the help folder
    // itself when page is empty. A missing folder or page, or a refusal by
    // the desktop, logs "Help missing: <path>" and beeps.
    void ShowHelpPage(const QString& page);

    // The main page, "TovanaHelp.html".
    void ShowHelp();

private:
    tovana::Bundle m_bundle;
    tovana::DesktopServices& m_desktop;
    Beep m_beep;
};
