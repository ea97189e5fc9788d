#pragma once

#include <QObject>

#include <memory>

class QWidget;
class StopWatchWinController;

namespace tovana {
class DistributedNotificationCenter;
class SettingsDomain;
} // namespace tovana

// The owner of the stopwatch window, one per application, made on first use.
// Making it makes the window (hidden) and its controller. Until the
// stopwatch is built, the window is an empty one titled "Stop Watch" and
// the owner logs what it will show. Main thread only; the services must
// outlive it.
class MyStopWatchObj : public QObject {
    Q_OBJECT

public:
    MyStopWatchObj(tovana::DistributedNotificationCenter& notifications, tovana::SettingsDomain& suite,
                   QObject* parent = nullptr);
    ~MyStopWatchObj() override;

    // The stopwatch window, or none when it could not be made.
    QWidget* window() const;
    StopWatchWinController& windowController() { return *m_controller; }

private:
    std::unique_ptr<QWidget> m_window;
    StopWatchWinController* m_controller;
};
