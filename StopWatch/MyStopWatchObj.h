#pragma once

#include "StopWatchServices.h"

#include <QObject>

#include <memory>

class QWidget;
class StopWatchWinController;
class StopWatchWindow;

// The owner of the stopwatch window, one per application, made on first use.
// Making it makes the window (hidden) and its controller, which from then on
// follows the clock extra's count-down announcements. The window lives as
// long as the owner; closing it only hides it. Main thread only; the
// services must outlive it.
class MyStopWatchObj : public QObject {
    Q_OBJECT

public:
    explicit MyStopWatchObj(const StopWatchServices& services, QObject* parent = nullptr);
    ~MyStopWatchObj() override;

    // The stopwatch window.
    QWidget* window() const;
    StopWatchWindow& stopWatchWindow() const { return *m_window; }
    StopWatchWinController& windowController() { return *m_controller; }

private:
    std::unique_ptr<StopWatchWindow> m_window;
    StopWatchWinController* m_controller;
};
