#pragma once

#include "AbaxServices.h"

#include <QObject>

#include <memory>

class AbaxService;
class AbaxStatusItem;
class AbaxViewEngine;
class AbaxWindow;
class PreferenceController;

// The calculator's controller, one per application: it owns the calculator
// (its engine, the floating window with its view, the status item and the
// preferences window, made on first use) and is what the application's
// controller, the status item's menu, the window's preferences label and
// the calculations offered on the session bus reach it by. It registers the
// calculator's defaults when it is made, before the application registers
// its hot keys. Main thread only.
class AbaxController : public QObject {
    Q_OBJECT

public:
    explicit AbaxController(const AbaxServices& services, QObject* parent = nullptr);
    ~AbaxController() override;

    // Shows the floating calculator window (its hot key, the requests of
    // the other programs, the status item).
    void activateAbax(QObject* sender);
    // Brings the preferences window forward, made on first use, with its
    // OK button active; the calculator, shown, hides to make way for it.
    void showPreferencePanel(QObject* sender);
    // Opens the calculator's read-me; a missing one is logged and opens
    // nothing.
    void showHelp(QObject* sender);

    // The application has started (the copy that stays): the status item
    // shows from now on, as "Show Menu Icon" asks.
    void applicationLoaded();

    AbaxViewEngine& viewEngine() const { return *m_engine; }
    // The three calculations of text from other programs.
    AbaxService& service() const { return *m_service; }
    AbaxWindow& window() const { return *m_window; }
    AbaxStatusItem& statusItem() const { return *m_statusItem; }
    // Null until the preferences were first shown.
    PreferenceController* preferenceController() const { return m_preferenceController.get(); }

private:
    AbaxServices m_services;
    AbaxViewEngine* m_engine;
    AbaxService* m_service;
    AbaxStatusItem* m_statusItem;
    // Windows of their own, deleted with the controller.
    std::unique_ptr<AbaxWindow> m_window;
    std::unique_ptr<PreferenceController> m_preferenceController;
};
