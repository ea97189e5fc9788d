#pragma once

#include <QObject>

class ApplicationController;
class QMenu;
class QSystemTrayIcon;

namespace tovana {
class Bundle;
} // namespace tovana

// The application menu of "Tovana 2": its commands (about, preferences,
// calendar, stopwatch, help, reset, quit), each sent to the controller, and
// enabled as the controller's validateMenuItem() says each time it opens.
// Shown as an icon in the desktop's tray, while the application runs with
// one (LSUIElement 0); without one the menu bar's clock leads to the
// application instead.
class ApplicationMenu : public QObject {
    Q_OBJECT

public:
    // The controller must outlive the menu.
    ApplicationMenu(ApplicationController& controller, const tovana::Bundle& bundle, QObject* parent = nullptr);
    ~ApplicationMenu() override;

    QMenu* menu() const { return m_menu; }
    // Puts the icon into the tray, when the desktop has one.
    void showInTray();

private:
    void validate();

    ApplicationController& m_controller;
    QMenu* m_menu;
    QSystemTrayIcon* m_tray = nullptr;
};
