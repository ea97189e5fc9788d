#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class MenuExtraDelegate;

namespace tovana {
class Clock;
class DistributedNotificationCenter;
} // namespace tovana

// What "Tovana AlertTool" does: removes the to-do, switcher and clock extras
// from the menu bar (each only when it is loaded), posts "TovanaQuitAll" for
// the main application, and waits until the post is heard back on the bus
// (at most echoWait), so that it is on its way before the tool's connection
// goes. Main thread; everything handed in must outlive the tool.
class QuitAllTool : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds echoWait{2000};

    // In the order they are removed.
    static inline const QString TovanaTodoID = QStringLiteral("com.norvane.TovanaCAL");
    static inline const QString TovanaVobid = QStringLiteral("com.norvane.TovanaVob2");
    static inline const QString TovanaMenuID = QStringLiteral("com.norvane.TovanaMenu2");

    QuitAllTool(MenuExtraDelegate& extras, tovana::DistributedNotificationCenter& notifications,
                tovana::Clock& clock, QObject* parent = nullptr);

    // Runs once; done gets the exit status (0, or 1 when the post could not
    // be made or was not heard back) and, on failure, why.
    void run(std::function<void(int status, const QString& failure)> done);

private:
    void post();
    void finish(int status, const QString& failure);

    MenuExtraDelegate& m_extras;
    tovana::DistributedNotificationCenter& m_notifications;
    tovana::Clock& m_clock;
    std::function<void(int, const QString&)> m_done;
};
