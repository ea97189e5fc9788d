#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace tovana {

// Alerts with up to three buttons: free-standing above every other window,
// or as a sheet, window-modal on one window. Showing one never blocks: the
// event loop, the bar and every timer go on while it is up, and the answer
// arrives later through a callback on the main thread. Texts are shown as
// plain text, exactly as given, since they may come from settings or other
// processes.
class AlertPanel {
public:
    struct Alert {
        QString title;
        QString message;
        // The default button (Return); always shown.
        QString first;
        // Further buttons; an empty text leaves the button out. The last
        // button shown answers Escape.
        QString second;
        QString third;
    };
    enum class Answer {
        First,
        Second,
        Third,
        // No alert could be shown (no graphical session): callers decide
        // what silence means.
        NotShown,
    };
    using Done = std::function<void(Answer)>;

    virtual ~AlertPanel() = default;

    // Shows alert above every other window. done runs once, unless context is
    // destroyed first (the alert then closes unanswered).
    virtual void show(const Alert& alert, QObject* context, Done done) = 0;
    // Shows alert as a sheet of window, which takes no other input meanwhile;
    // a null window shows it free-standing. done as for show().
    virtual void showSheet(const Alert& alert, QWidget* window, QObject* context, Done done) = 0;

    // Alerts of the process's Qt widgets. For main() and the plug-in
    // factories, which hand them on.
    static AlertPanel& system();
};

} // namespace tovana
