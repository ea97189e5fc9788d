#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace tovana {
class ColourPanel;
class ColourWell;
} // namespace tovana

// The stopwatch window: the digits, the start, reset and time buttons, and
// beside them a collapsible side panel (the drawer) with the preset start
// times, the resolution, the direction, the window layer, the alert sound
// and the font and colour of the digits. Only shows and reports:
// StopWatchWinController decides. Main thread only.
class StopWatchWindow : public QWidget {
    Q_OBJECT

public:
    // The colour well edits through colourPanel, which must outlive the window.
    explicit StopWatchWindow(tovana::ColourPanel& colourPanel, QWidget* parent = nullptr);

    // The digits; while the window is minimised they are kept and shown
    // once it is back.
    void showTime(const QString& text);
    QString shownTime() const;
    void setDigitsFont(const QFont& font);
    void setDigitsColour(const QColor& colour);
    // The start button's arrow: up for counting up, down for counting down;
    // its text says whether a press starts or stops.
    void showDirection(bool down);
    void showRunning(bool running);
    // Floating above the other windows, or a normal window.
    void setFloating(bool floating);

    bool isDrawerOpen() const;
    void setDrawerOpen(bool open);

    // The drawer's controls.
    QComboBox* startingAt() const { return m_startingAt; }
    QComboBox* swResolution() const { return m_resolution; }
    QButtonGroup* swMode() const { return m_mode; }
    QComboBox* windowLayer() const { return m_layer; }
    QComboBox* swSound() const { return m_sound; }
    QPushButton* fontButton() const { return m_font; }
    tovana::ColourWell* swTextColor() const { return m_colour; }
    // The window's buttons.
    QAbstractButton* startButton() const;
    QAbstractButton* resetButton() const;
    QAbstractButton* drawerButton() const;
    // The buttons that add or take away time; each one's "seconds" property
    // is the signed number of seconds.
    QList<QAbstractButton*> timeButtons() const { return m_timeButtons; }

signals:
    void startStopRequested();
    void resetRequested();
    void timeChangeRequested(int seconds);
    void drawerToggleRequested();
    // A function key the stopwatch has no use for.
    void unsupportedKeyPressed();
    // The window is closing (it is only hidden).
    void closing();
    // The window is back from being minimised.
    void restored();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_digits;
    QString m_time;
    QToolButton* m_start;
    QToolButton* m_reset;
    QToolButton* m_drawerButton;
    QList<QAbstractButton*> m_timeButtons;
    QFrame* m_drawer;
    QComboBox* m_startingAt;
    QComboBox* m_resolution;
    QButtonGroup* m_mode;
    QComboBox* m_layer;
    QComboBox* m_sound;
    QPushButton* m_font;
    tovana::ColourWell* m_colour;
    bool m_floating = false;
    bool m_running = false;
};
