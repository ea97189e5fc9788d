#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tovana {

// A clipboard manager that keeps clips (texts copied earlier) in clip sets,
// as the clock menu shows and drives it. Every request that reaches the
// program is asynchronous: the answer comes later on the main thread, never
// inside the call, and not once context is gone. What cannot be found out
// (the program hangs, its answer is unreadable) is answered as "no": not
// running, not in front, no contents. Main thread only.
class ClipboardApplication {
public:
    enum class State {
        NotInstalled,
        NotRunning,
        // Runs, and another program is in front.
        InBackground,
        // Runs, and its own window has the focus.
        Frontmost,
    };
    using StateDone = std::function<void(State)>;

    // The clips of the current clip set, newest first, and the names of all
    // clip sets, as they are to be shown (full texts; the caller cuts them).
    struct Contents {
        QStringList clips;
        QStringList clipSets;
        // Position of the current clip set in clipSets, from 0; -1 when unknown.
        int currentClipSet = -1;
    };
    // None when the program did not answer in time or answered nonsense.
    using ContentsDone = std::function<void(const std::optional<Contents>&)>;

    virtual ~ClipboardApplication() = default;

    // The program's name as the menu shows it ("CopyQ").
    virtual QString name() const = 0;
    // Where the program can be had, for the menu's item when it is not installed.
    virtual QUrl productPage() const = 0;

    virtual void state(QObject* context, StateDone done) = 0;
    virtual void contents(QObject* context, ContentsDone done) = 0;

    // The commands: positions count from 0 in the lists of the last
    // contents() answer; a clip position equal to the number of clips means
    // "a new clip". Nothing is answered; failures are logged by the peer.
    virtual void cut(int clip) = 0;
    virtual void copy(int clip) = 0;
    virtual void paste(int clip) = 0;
    virtual void chooseClipSet(int clipSet) = 0;
    // Starts the program.
    virtual void launch() = 0;
};

} // namespace tovana
