#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace tovana {
class DistributedNotificationCenter;
class NotificationCenter;
class SettingsDomain;
} // namespace tovana

// The calendar window's controller. Making one shows nothing; window() makes
// the window on its first call, with the calendar settings of that moment
// (its type among them). The main application makes a new controller when
// the window type changes, and shows, hides and places the window itself.
//
// Until the month grid moves into it, the window is an empty one titled
// "Calendar" and the controller logs what it will show. What is real from the
// start: closing the window (by its close button) posts the distributed
// "TovanaCalCloseNotification" with no object, which tells the clock extra
// and the main application that the calendar is closed; and once the window
// is made, the controller follows "TovanaUpdateCalNotification" (distributed
// and local) to move its "today" on.
//
// Destroying the controller removes its observers and its window. Main
// thread only; the services must outlive it.
class MyCal : public QObject {
    Q_OBJECT

public:
    MyCal(tovana::DistributedNotificationCenter& notifications, tovana::NotificationCenter& localNotifications,
          tovana::SettingsDomain& suite, QObject* parent = nullptr);
    ~MyCal() override;

    // The calendar window, made on the first call.
    QWidget* window();
    bool isWindowLoaded() const { return m_window != nullptr; }

    // The window type ("T" of calSettings: 0 textured, 1 titled, 2 titled
    // and clear, 3 borderless and clear) of the window as it was made, and
    // of a window made now from the settings.
    int windowType() const { return m_windowType; }
    static int windowTypeInSettings(const tovana::SettingsDomain& suite);

    // Closes the window without the close notice, as the main application
    // does before it replaces the window by one of a new type: the
    // calendar as such stays open.
    void closeForRebuild();

    // The window is closing: posts "TovanaCalCloseNotification".
    void windowWillClose();

private:
    class CalendarWindow;

    void UpdateCalChange();

    tovana::DistributedNotificationCenter& m_notifications;
    tovana::NotificationCenter& m_localNotifications;
    tovana::SettingsDomain& m_suite;
    std::unique_ptr<CalendarWindow> m_window;
    int m_windowType = 0;
    bool m_closingForRebuild = false;
};
