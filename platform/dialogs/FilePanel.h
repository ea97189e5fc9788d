#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace tovana {

// Open and save panels for one file. Showing one never blocks: the event
// loop, the bar and every timer go on while it is up, and the choice arrives
// later through a callback on the main thread. A panel with a window is a
// sheet of that window (window-modal); without one it stands free above the
// other windows.
class FilePanel {
public:
    struct Request {
        // The panel's title and the text of its default button ("Open",
        // "Save"); empty leaves the panel's own.
        QString title;
        QString prompt;
        // The folder the panel starts in; empty leaves the panel's choice.
        QString folder;
        // The file name proposed in a save panel.
        QString fileName;
        // The extensions the panel offers, without the dot ("ics"); empty
        // offers every file. A save panel adds the first to a name without one.
        QStringList fileTypes;
    };
    struct Choice {
        // OK; false for Cancel, and when no panel could be shown.
        bool accepted = false;
        // No panel could be shown (no graphical session): callers decide
        // what silence means.
        bool notShown = false;
        // The chosen file's absolute path; empty unless accepted.
        QString path;
    };
    using Done = std::function<void(const Choice&)>;

    virtual ~FilePanel() = default;

    // Asks for one existing file (no folders). done runs once, unless
    // context is destroyed first (the panel then closes unanswered); a
    // sheet whose window goes answers as Cancel does.
    virtual void open(const Request& request, QWidget* window, QObject* context, Done done) = 0;
    // Asks where to save a file; choosing one that exists asks first
    // whether to replace it. done as for open().
    virtual void save(const Request& request, QWidget* window, QObject* context, Done done) = 0;

    // Panels of the process's Qt widgets. For main() and the plug-in
    // factories, which hand them on.
    static FilePanel& system();
};

} // namespace tovana
