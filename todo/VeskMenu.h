#pragma once

#include "MenuExtraBase.h"
#include "ToDoServices.h"

#include "bundle/Bundle.h"

#include <QPointer>

class QMenu;
class todoWinController;

// The to-do extra in the menu bar ("VeskMenuExtra.menu"): the chosen icon
// ("TodoPrefsICON", 0 to 5), a click that shows the to-do window or closes
// it, and a context menu (Control-click or right-click) with the help item.
//
// The window controller is the extra's child: it is made with the extra
// (the window stays hidden and nothing is loaded until the first showing)
// and goes with it when the server unloads the extra, since its code goes
// with the plug-in. Main thread only.
class VeskMenu : public MenuExtraBase {
    Q_OBJECT

public:
    static inline const QString showNotification = QStringLiteral("TovanaShowTodoNotification");

    // The plug-in's factory: the extra with the real services, or null when
    // bundlePath is not a bundle.
    static tovana::MenuExtra* create(const QString& bundlePath);

    VeskMenu(const QString& bundlePath, ToDoServices& services, QObject* parent = nullptr);
    ~VeskMenu() override;

    // A press on the view: the context menu with Control (or the right
    // button); otherwise brings a minimised window back, closes a window
    // that is shown and active, or asks for the window to fade in.
    void mouseDown(const tovana::MenuExtraMouseEvent& event);
    void rightMouseDown();
    void ShowHelp();

    // The context menu: a separator and "Help".
    QMenu* contextMenu() const { return m_contextMenu; }
    todoWinController* controller() const { return m_controller; }
    int PrefsICON() const { return m_prefsIcon; }
    const tovana::Bundle& bundle() const { return m_bundle; }

    void willUnload() override;

private:
    ToDoServices& m_services;
    tovana::Bundle m_bundle;
    QMenu* m_contextMenu = nullptr; // owned through setMenu()
    todoWinController* m_controller = nullptr; // child
    int m_prefsIcon = 1;
};
