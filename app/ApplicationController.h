#pragma once

#include "Tovana2Services.h"

#include <QObject>
#include <QString>

namespace tovana {
struct Notification;
} // namespace tovana

// The main application's process-wide controller. Exactly one exists, made by
// main() before the event loop starts.
//
// What it does so far is the start-up and the end: it registers the observers
// of every command the other programs send it, announces the launch once they
// are in place, and quits on "TovanaQuitAll". The commands whose windows are
// not built yet are each logged on arrival, so that a user can see the
// command came through.
//
// The services must outlive the controller. Main thread only.
class ApplicationController : public QObject {
    Q_OBJECT

public:
    explicit ApplicationController(const Tovana2Services& services, QObject* parent = nullptr);
    ~ApplicationController() override;

    // "Tovana 2": the process name the suite finds this application by.
    static QString processName();
    // "com.norvane.Tovana2": the suite settings domain, and the bundle identifier.
    static QString suiteDomain();

    // Registers the command observers, in the order of the command table.
    // Runs before the launch is announced: a program that waits for the
    // announcement posts its command right after it.
    void awakeFromNib();

    // The end of the start-up: takes the application's bus name and posts
    // the distributed launch notice. A second copy of the application finds
    // the first one running, brings it to the front instead and quits.
    void applicationDidFinishLaunching();

private:
    void commandArrived(const tovana::Notification& notification);
    void TovanaQuitAll(const tovana::Notification& notification);
    void postLaunchNotice();

    Tovana2Services m_services;
    tovana::DistributedNotificationCenter& m_notifications;
    tovana::Workspace& m_workspace;
};
