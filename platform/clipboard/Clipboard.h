#pragma once

#include <QString>

namespace tovana {

// The desktop's clipboard, for copying a text the user asked for (an
// address, a result) and pasting one, and the text the user selected last.
// Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces what the clipboard holds with text, offered as plain text only.
    virtual void setText(const QString& text) = 0;
    // The plain text the clipboard holds; empty when it holds none (or
    // nothing but pictures, files and the like).
    virtual QString text() const = 0;
    // The text the user selected last in any program (the X11 primary
    // selection); empty where the desktop keeps no such selection.
    virtual QString selectionText() const = 0;

    // The clipboard of the process's Qt application. For main() and the
    // plug-in factories, which hand it on.
    static Clipboard& system();

protected:
    Clipboard() = default;
    Clipboard(const Clipboard&) = default;
    Clipboard& operator=(const Clipboard&) = default;
};

} // namespace tovana
