#pragma once

#include "applications/RunningApplicationsSource.h"

#include <QString>

#include <memory>

namespace tovana {

// The running applications of the desktop this process shows its windows
// on: on X11 those the window manager lists (X11RunningApplications); under
// Wayland, which tells a program nothing of the others' windows, none (a
// WindowlessRunningApplications, which says so once in the log). For the
// plug-in factories and main(), which hand the source on; unstarted.
std::unique_ptr<RunningApplicationsSource> makeDesktopRunningApplications();

// A desktop that shows no other program's windows: it lists nothing, has no
// active application, and refuses to hide, show or activate. start() logs
// once, with why, that only the suite's own programs can be listed.
class WindowlessRunningApplications final : public RunningApplicationsSource {
public:
    explicit WindowlessRunningApplications(QString why, QObject* parent = nullptr);

    void start() override;
    QList<LaunchedApplication> launchedApplications() const override { return {}; }
    std::optional<LaunchedApplication> activeApplication() const override { return std::nullopt; }
    bool canHideAndShow() const override { return false; }
    Status hide(const QString& identifier) override;
    Status show(const QString& identifier) override;
    Status activate(const QString& identifier) override;

private:
    Status refused(const QString& what) const;

    QString m_why;
    bool m_started = false;
};

// The applications on an X server, from the window manager's standard hints
// (Extended Window Manager Hints): _NET_CLIENT_LIST gives the windows, and
// with it launches and quits; _NET_ACTIVE_WINDOW the active one; each
// window's _NET_WM_PID, WM_CLASS and WM_CLIENT_MACHINE group the windows
// into applications. Docks, desktops and windows that ask to stay out of
// task bars are left out.
//
// Hiding iconifies each window of the application that is not iconified
// yet (a WM_CHANGE_STATE message to the window manager); showing maps again
// the windows this source iconified, and only while they are still
// iconified. Activating asks the window manager (_NET_ACTIVE_WINDOW, as a
// pager) to bring the application's last window forward.
//
// The connection is opened and read on a worker thread of the source's
// own, which hands each new list to the main thread; requests go out from
// the main thread without waiting for an answer. When the X server cannot
// be reached, or goes away, that is logged once and the source goes on as
// one that lists nothing.
class X11RunningApplications final : public RunningApplicationsSource {
public:
    // The X server of display ("host:0"), or of $DISPLAY when it is empty.
    explicit X11RunningApplications(QString display = {}, QObject* parent = nullptr);
    ~X11RunningApplications() override;

    void start() override;
    QList<LaunchedApplication> launchedApplications() const override;
    std::optional<LaunchedApplication> activeApplication() const override;
    bool canHideAndShow() const override;
    Status hide(const QString& identifier) override;
    Status show(const QString& identifier) override;
    Status activate(const QString& identifier) override;

    // What the worker hands the main thread after each change.
    struct Snapshot;

private:
    struct Private;

    void take(const Snapshot& snapshot);
    void lost(const QString& why);

    std::unique_ptr<Private> d;
};

} // namespace tovana
