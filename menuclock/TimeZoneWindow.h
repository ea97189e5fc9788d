#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

namespace tovana {
class KeyboardState;
class SettingsDomain;
} // namespace tovana

// The floating world clocks' window: borderless, with a clear background,
// dragged by a press anywhere in it (its clocks and labels pass presses on),
// and pulled onto the edges of its screen's usable area after every move
// unless Option is held.
//
// Its frame is kept in the settings of the process that shows it (the
// menu-bar server's own domain, not the suite's) under "NSWindow Frame Tovana
// TimeFloat Window" as a WindowFrameString, in the C locale; a kept frame
// replaces the rectangle it is made with. The frame is noted at every move
// and resize and written out when a drag ends and when the window hides.
//
// keyboard and host must outlive the window. Main thread only.
class TimeZoneWindow : public QWidget {
    Q_OBJECT

public:
    static inline const QString autosaveName = QStringLiteral("Tovana TimeFloat Window");

    // The window levels of the floating clocks' settings.
    enum Level { KeptBelow = 0, Normal = 1, KeptAbove = 2 };

    TimeZoneWindow(const tovana::KeyboardState& keyboard, tovana::SettingsDomain& host, const QRect& contentRect);
    ~TimeZoneWindow() override;

    // 0 below every normal window, 1 among them, 2 (and any higher value)
    // above them. Changing the level hides the window until it is shown
    // again.
    void setLevel(int level);
    Level level() const { return m_level; }

    bool snapsToEdges() const { return m_snapsToEdges; }
    void setSnapsToEdges(bool snaps) { m_snapsToEdges = snaps; }
    int snapTolerance() const { return m_snapTolerance; }
    void setSnapTolerance(int points) { m_snapTolerance = points; }
    int padding() const { return m_padding; }
    void setPadding(int points) { m_padding = points; }

    // The usable area of the window's screen: its available geometry,
    // without the bar and the panels.
    QRect visibleFrame() const;

    // After a move: the snap to the edges, unless Option is held, snapping
    // is off, or a snap is already under way.
    void windowMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void noteFrame();
    void writeFrame();
    // The union of the primary screen with the usable areas of all screens:
    // where a drag may take the window.
    static QRect dragArea();

    const tovana::KeyboardState& m_keyboard;
    tovana::SettingsDomain& m_host;
    Level m_level = Normal;
    QPoint m_initialLocation; // where the drag began, from the window's corner
    bool m_dragging = false;
    bool m_snapsToEdges = true;
    int m_snapTolerance = 30;
    bool m_snapping = false;
    int m_padding = 0;
};
