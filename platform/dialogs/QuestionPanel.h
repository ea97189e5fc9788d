#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tovana {

// A yes-or-no question put to the user in a small panel above every other
// window, brought to the front even though the process asking (the menu-bar
// server) is rarely the active application. Asking never blocks: the event
// loop, the bar and every timer go on while the panel is up, and the answer
// arrives later through a callback on the main thread. The text is shown as
// plain text, exactly as given.
class QuestionPanel {
public:
    enum class Answer {
        Yes,
        No,
        // No panel could be shown (no graphical session): callers decide
        // what silence means.
        NotShown,
    };
    using Done = std::function<void(Answer)>;

    virtual ~QuestionPanel() = default;

    // Shows the question with the buttons yes (the default) and no. done runs
    // once, unless context is destroyed first (the panel then closes).
    virtual void ask(const QString& title, const QString& text, const QString& yes, const QString& no,
                     QObject* context, Done done) = 0;

    // Panels of the process's Qt widgets. For main() and the plug-in
    // factories, which hand them on; nothing else asks for them (tests hand
    // in a RecordingQuestionPanel).
    static QuestionPanel& system();
};

} // namespace tovana
