#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class MenuExtraServer;
class QUrl;

namespace tovana {
class Clock;
} // namespace tovana

// Loading, testing and removing the suite's menu extras in the menu-bar
// server, by bundle identifier. The main application loads and removes its
// extras with it (the start-up, the menu-extra switches of the preferences,
// quit all, reset) and the quit-all tool removes them with it.
//
// Loading asks the server to add the bundle, then tests until the extra
// shows as loaded: up to 9 tests pollInterval apart (2 s) on the injected
// clock. When the server still has not taken it (a server whose maker check
// refuses plug-ins of other makers), the enabler bundle is added first at
// position 0, unless it is loaded already, the extra is added once more,
// and the tests start again. When no menu bar answers the first add at all,
// the answer is false at once. Nothing waits meanwhile: every step answers
// through the event loop and the clock's timers.
//
// Each answer runs later on the main thread, never before the call returns,
// and not once context is gone. The server and the clock must outlive this.
class MenuExtraDelegate : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{250};
    // Waits between tests of one round: 8 waits, 9 tests.
    static constexpr int maxWaits = 8;
    // Where the suite puts its own extras, and the enabler.
    static constexpr int extraPosition = 999;
    static constexpr int enablerPosition = 0;

    using Answer = std::function<void(bool)>;
    using Done = std::function<void()>;

    // enablerBundlePath is the enabler's bundle folder; its identifier is read
    // from its Info.plist. Empty (the quit-all tool, which only removes, or a
    // main application whose bundle lacks it) makes loading go without it.
    MenuExtraDelegate(MenuExtraServer& server, tovana::Clock& clock, const QString& enablerBundlePath,
                      QObject* parent = nullptr);
    ~MenuExtraDelegate() override;

    // True when the extra is loaded at the end (see the class comment).
    void loadExtraWithCrack(const QUrl& bundleFileUrl, const QString& identifier, QObject* context, Answer done);
    // Whether the server has the extra of that identifier loaded.
    void isExtraLoaded(const QString& identifier, QObject* context, Answer done);
    // Removes the extra when it is loaded, else logs that it is not.
    void removeExtra(const QString& identifier, QObject* context, Done done);
    // Removes the extra only when it is loaded, without a word otherwise.
    void removeExtraIfLoaded(const QString& identifier, QObject* context, Done done);

    // The enabler's identifier, as its bundle publishes it; empty without one.
    const QString& enablerIdentifier() const { return m_enablerIdentifier; }

private:
    class Load;

    MenuExtraServer& m_server;
    tovana::Clock& m_clock;
    QString m_enablerPath;
    QString m_enablerIdentifier;
};
