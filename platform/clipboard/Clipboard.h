#pragma once

#include <QString>

namespace tovana {

// The desktop's clipboard, for copying a text the user asked for (an
// address). Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces what the clipboard holds with text, offered as plain text only.
    virtual void setText(const QString& text) = 0;

    // The clipboard of the process's Qt application. For main() and the
    // plug-in factories, which hand it on.
    static Clipboard& system();

protected:
    Clipboard() = default;
    Clipboard(const Clipboard&) = default;
    Clipboard& operator=(const Clipboard&) = default;
};

} // namespace tovana
