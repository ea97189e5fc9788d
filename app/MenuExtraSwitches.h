#pragma once

#include "bundle/Bundle.h"

#include <QObject>

#include <functional>

class MenuExtraDelegate;
class QWidget;

namespace tovana {
class AlertPanel;
class Clock;
class DesktopServices;
class KeyboardState;
class SettingsDomain;
} // namespace tovana

// What the menu-bar preferences' check boxes for the suite's extras do, and
// its quit sheet, apart from the window itself: the window hands in which
// box changed and the option bits it is editing, and gets them back changed.
// Main thread only; everything handed in must outlive this.
class MenuExtraSwitches : public QObject {
    Q_OBJECT

public:
    enum class Sender { ShowInDock, ShowTodo, ShowSwitcher, ShowClock };

    // The bits the window edits: MenuBarOptBits (0x8 wants the to-do extra)
    // and MenuItemOptBits (0x2000 wants the application switcher).
    struct Flags {
        qint64 menuFlags = 0;
        qint64 MenuItemFlags = 0;
    };

    MenuExtraSwitches(MenuExtraDelegate& extras, const tovana::Bundle& bundle, tovana::SettingsDomain& suite,
                      tovana::Clock& clock, tovana::AlertPanel& alerts, tovana::KeyboardState& keyboard,
                      tovana::DesktopServices& desktop, QObject* parent = nullptr);

    // The action of a check box now at `on`: the extra is loaded or removed
    // to match (the clock replaces the desktop's own clock extra). Returns the
    // bits as they are now; done runs once the menu bar has answered. The
    // switcher's bit is stored and synchronised here, the to-do's is saved
    // with the window's other settings.
    Flags ShowHideMenuExtra(Sender sender, bool on, Flags flags, QObject* context, std::function<void()> done);

    // The quit sheet on the preferences window: "Quit" removes the switcher,
    // clock and to-do extras that are loaded (revealing the application in
    // the file manager first while Option is held) and then runs terminate;
    // "Close" does nothing. Either way dismissed runs once the sheet is gone.
    void QuitTovana(QWidget* prefWin, std::function<void()> terminate, std::function<void()> dismissed);

private:
    void switchClock(bool on, std::function<void()> done);

    MenuExtraDelegate& m_extras;
    tovana::Bundle m_bundle;
    tovana::SettingsDomain& m_suite;
    tovana::Clock& m_clock;
    tovana::AlertPanel& m_alerts;
    tovana::KeyboardState& m_keyboard;
    tovana::DesktopServices& m_desktop;
};
