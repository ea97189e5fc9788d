#pragma once

#include <QObject>

// The calculator's controller, one per application. Until the calculator is
// built, it logs what it will show.
class AbaxController : public QObject {
    Q_OBJECT

public:
    explicit AbaxController(QObject* parent = nullptr);

    // Shows the floating calculator window (its hot key, and the requests of
    // the other programs).
    void activateAbax(QObject* sender);
    // Brings the application forward and shows the calculator preferences.
    void showPreferencePanel(QObject* sender);
};
