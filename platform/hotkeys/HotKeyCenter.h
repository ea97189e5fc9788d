#pragma once

#include "core/Result.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

namespace tovana {

// A key combination as the suite stores it in its settings: a key code of the
// US keyboard layout's virtual key codes ("C" is 8, "F" is 3, F1 is 122) and
// a modifier mask in the classic bits below. Command is the Super key and
// Option the Alt key on a PC keyboard.
struct KeyCombination {
    static constexpr quint16 command = 0x100;
    static constexpr quint16 shift = 0x200;
    static constexpr quint16 option = 0x800;
    static constexpr quint16 control = 0x1000;

    // Kept as the key code and the modifiers of a hot key that is switched
    // off or cleared.
    static constexpr quint16 noKey = 0xFFFF;

    quint16 keyCode = 0;
    quint16 modifiers = 0;

    bool isNoKey() const { return keyCode == noKey && modifiers == noKey; }

    friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
};

// Global hot keys: key combinations that reach this process whichever window
// has the keyboard focus, registered under a name and removed by that name.
// Main thread only.
class HotKeyCenter {
public:
    using Action = std::function<void()>;

    virtual ~HotKeyCenter() = default;

    // Registers combination under name, replacing whatever name held before.
    // action runs on the main thread, from the event loop, once at each
    // press (a key held down does not repeat it), never once context is
    // gone. Fails, with nothing registered under name and the reason logged,
    // when the key code has no key on this desktop, when another program or
    // another name already holds the combination, or when the desktop offers
    // no global keys at all. A desktop that answers later (the Wayland
    // portal, which may ask the user first) can still refuse after success
    // was returned: the registration is then dropped and the refusal logged.
    virtual Status registerHotKey(const QString& name, KeyCombination combination, QObject* context,
                                  Action action) = 0;
    // Removes the registration of name; nothing happens when there is none.
    virtual void unregisterHotKey(const QString& name) = 0;

    // The desktop's hot keys. For main() only, which hands them on.
    static HotKeyCenter& system();
};

} // namespace tovana
