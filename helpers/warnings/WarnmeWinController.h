#pragma once

#include "TovanaWarningsServices.h"

#include <QObject>
#include <QString>

namespace tovana {
struct Notification;
} // namespace tovana

// The alarm window application's controller. So far it covers the start-up
// and the end: it observes the due alarms before announcing the launch (the
// clock extra posts an alarm as soon as it sees the announcement), logs each
// alarm on arrival since the alarm window is not built yet, and quits on
// "TovanaQuitAll".
//
// The services must outlive the controller. Main thread only.
class WarnmeWinController : public QObject {
    Q_OBJECT

public:
    explicit WarnmeWinController(const TovanaWarningsServices& services, QObject* parent = nullptr);
    ~WarnmeWinController() override;

    // "Tovana 2 Warnings": the process name the clock extra waits for.
    static QString processName();

    // Registers the observers.
    void awakeFromNib();
    // Takes the application's bus name. A second copy brings the first one's
    // windows to the front instead and quits.
    void applicationDidFinishLaunching();

private:
    void newWarnme(const tovana::Notification& notification);

    TovanaWarningsServices m_services;
    tovana::DistributedNotificationCenter& m_notifications;
    tovana::Workspace& m_workspace;
};
