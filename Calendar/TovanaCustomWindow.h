#pragma once

#include <QMainWindow>
#include <QPoint>

namespace tovana {
class KeyboardState;
} // namespace tovana

// The calendar's window. Its type is fixed when it is made:
//   0 (and any unknown type) and 1: titled, closable, minimisable, resizable;
//   2: the same with a clear background;
//   3: borderless with a clear background (no toolbar: the controller adds
//      none), moved by Option-drag.
// Clear windows are moved by dragging with Option (Alt) held; their top never
// goes above the top of the screens.
//
// Its level is one of the settings' three (CalendarNavigation::Level):
// desktop (kept below other windows), normal, floating (kept above). Window
// flags change only when the level does, and a shown window is shown again
// afterwards. Wayland leaves the order of windows to the compositor: the
// level is kept but not applied there (logged once).
//
// What the window does not handle itself goes to its delegate: keys, mouse
// presses and double clicks outside a child that takes them, resizes, and
// the moment it stops being shown (hidden, closed or minimised).
class TovanaCustomWindow : public QMainWindow {
    Q_OBJECT

public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // True when the key was the calendar's.
        virtual bool windowKeyDown(QKeyEvent& event) = 0;
        // position is in window coordinates; clickCount 1 or 2.
        virtual void windowMouseDown(QMouseEvent& event, int clickCount) = 0;
        virtual void windowDidResize() = 0;
        // The window was shown and is not any more: hidden, closed or
        // minimised (but not while its level changes).
        virtual void windowDidStopShowing() = 0;
    };

    TovanaCustomWindow(int windowType, tovana::KeyboardState& keyboard, QWidget* parent = nullptr);

    // The window flags of a type.
    static Qt::WindowFlags TovanaGetMaskFromType(int type);
    static bool hasClearBackground(int type) { return type == 2 || type == 3; }

    int windowType() const { return m_windowType; }
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }

    // CalendarNavigation::Level (0 desktop, 1 normal, 2 floating).
    void setLevel(int level);
    int level() const { return m_level; }

    // Visible and not minimised.
    bool isShown() const { return isVisible() && !isMinimized(); }

    // The smallest content the window may shrink to.
    void setMinimumContentSize(const QSize& size);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void noteShown();

    int m_windowType = 0;
    tovana::KeyboardState& m_keyboard;
    Delegate* m_delegate = nullptr;
    int m_level = 1;
    bool m_changingLevel = false;
    bool m_wasShown = false;
    // The pointer's offset from the window's corner when the button went down.
    QPoint initialLocation;
};
