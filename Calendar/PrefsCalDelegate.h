#pragma once

#include <QObject>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// The calendar preferences window's controller, one per application. Until
// the window is built, it logs what it will show.
class PrefsCalDelegate : public QObject {
    Q_OBJECT

public:
    explicit PrefsCalDelegate(tovana::SettingsDomain& suite, QObject* parent = nullptr);

    // Brings the calendar preferences window to the front.
    void showPanel();
    // Reads the calendar settings afresh (after a reset) into the window's
    // controls.
    void LoadCalOptions();

private:
    tovana::SettingsDomain& m_suite;
};
