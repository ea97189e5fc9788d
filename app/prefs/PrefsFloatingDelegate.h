#pragma once

#include <QObject>

// The floating clocks preferences pane's controller, one per application.
// Until the pane is built, it logs what it will show.
class PrefsFloatingDelegate : public QObject {
    Q_OBJECT

public:
    explicit PrefsFloatingDelegate(QObject* parent = nullptr);

    // Brings the floating clocks pane to the front.
    void showPanel();
    // Reads the floating clock settings afresh into the pane's controls.
    void LoadFloatingClockOptions();
};
