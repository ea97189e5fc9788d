#pragma once

#include <QString>

#include <optional>

namespace tovana {

// The desktop's clipboard, for copying a text the user asked for (an
// address, to-do items) and pasting one back. Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces what the clipboard holds with text, offered as plain text only.
    virtual void setText(const QString& text) = 0;

    // The text the clipboard holds (what it offers as plain text, from this
    // process or another), or none when it holds no text: nothing, or only
    // a picture.
    virtual std::optional<QString> text() const = 0;

    // The clipboard of the process's Qt application. For main() and the
    // plug-in factories, which hand it on.
    static Clipboard& system();

protected:
    Clipboard() = default;
    Clipboard(const Clipboard&) = default;
    Clipboard& operator=(const Clipboard&) = default;
};

} // namespace tovana
