#pragma once

#include "bundle/Bundle.h"

#include <QObject>

namespace tovana {
class Clock;
class DistributedNotificationCenter;
} // namespace tovana

// The menu-bar preferences window's controller, one per application. Until
// the window is built it logs what it will show; what it keeps of the
// suite's data (the built-in locations list) it does already.
class PrefsMenuDelegate : public QObject {
    Q_OBJECT

public:
    // The bundle's built-in lists, the clock for damaged copies and the
    // centre the changes are announced on must outlive it.
    PrefsMenuDelegate(const tovana::Bundle& bundle, const tovana::Clock& clock,
                      tovana::DistributedNotificationCenter& notifications, QObject* parent = nullptr);

    // Brings the preferences window to the front.
    void showPanel();
    // Reads the menu-bar options afresh into the window's controls.
    void LoadMenuBarOptions();
    // Rebuilds the date and time format pop-ups.
    void LoadDateFormatMenu();
    // The built-in locations list replaces the user's: saved, and announced
    // with "TovanaLocationChangeNotification".
    void ReloadDefaultsLocations();
    // Saves the window's settings and hides it.
    void windowShouldClose();

private:
    tovana::Bundle m_bundle;
    const tovana::Clock& m_clock;
    tovana::DistributedNotificationCenter& m_notifications;
};
