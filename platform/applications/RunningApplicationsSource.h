#pragma once

#include "core/Result.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tovana {

// One application that has windows on the desktop, as the window system
// tells it: the windows that share a process and a WM_CLASS.
struct LaunchedApplication {
    // Stands for the application while it runs ("x11:<pid>:<class>"); what
    // hide(), show() and activate() take.
    QString identifier;
    // The class and instance parts of WM_CLASS ("XTerm", "xterm").
    QString windowClass;
    QString instanceName;
    // Its process (0 when the windows do not say) and that process's
    // program, absolute with links resolved (empty when unknown, or when the
    // process runs on another machine).
    qint64 processId = 0;
    QString executable;
    // The title of one of its windows, for applications nothing else names.
    QString windowTitle;

    friend bool operator==(const LaunchedApplication&, const LaunchedApplication&) = default;
};

// The applications running on the desktop, the active one, and hiding and
// showing them: what a task switcher needs of the window system.
//
// A source is handed to its user unstarted; start() makes the first list,
// which arrives with listed(). From then on applicationLaunched() and
// applicationTerminated() say when an application's first window appears
// and its last one goes, and activeApplicationChanged() when another
// application (or none) becomes active. All on the main thread; nothing
// here waits for the window system.
//
// hide() iconifies the application's windows and remembers which it
// iconified; show() restores only those, so windows the user minimised
// stay as they are. A window system that cannot do it (Wayland) says so in
// canHideAndShow() and refuses both.
class RunningApplicationsSource : public QObject {
    Q_OBJECT

public:
    ~RunningApplicationsSource() override = default;

    virtual void start() = 0;

    // In the order the window system lists their first windows.
    virtual QList<LaunchedApplication> launchedApplications() const = 0;
    // The application of the active window; none when the desktop itself,
    // a panel, or nothing is active.
    virtual std::optional<LaunchedApplication> activeApplication() const = 0;

    virtual bool canHideAndShow() const = 0;
    virtual Status hide(const QString& identifier) = 0;
    virtual Status show(const QString& identifier) = 0;
    // Brings the application's front window forward (restoring it when it
    // is iconified).
    virtual Status activate(const QString& identifier) = 0;

signals:
    // The first list is in (launchedApplications() holds it).
    void listed();
    void applicationLaunched(const tovana::LaunchedApplication& application);
    // With the application as it was last seen.
    void applicationTerminated(const tovana::LaunchedApplication& application);
    void activeApplicationChanged();

protected:
    explicit RunningApplicationsSource(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tovana
