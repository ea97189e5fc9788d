#pragma once

#include "hotkeys/HotKeyCenter.h"
#include "hotkeys/HotKeyRegistration.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>

#include <memory>

struct xcb_connection_t;

namespace tovana {

// Global hot keys on an X11 display, over the application's own connection:
// each combination is a passive grab of its key on every root window, taken
// with and without Caps Lock and Num Lock (Mod2) so those never get in the
// way, and its presses are picked out of the connection's events before Qt
// sees them. The key code goes through the key-code table to a key symbol
// and from there to this keyboard's key. A grab another client holds comes
// back as BadAccess: the registration is refused and nothing of it is kept.
//
// Registering waits for the X server's answer to the grab (one round trip
// to the display, which the rest of the GUI does all the time).
class XcbHotKeyCenter final : public HotKeyCenter, public QAbstractNativeEventFilter {
public:
    // The hot keys of the running QGuiApplication's X11 connection; none
    // when the application is not on X11.
    static std::unique_ptr<XcbHotKeyCenter> create();
    ~XcbHotKeyCenter() override;

    Status registerHotKey(const QString& name, KeyCombination combination, QObject* context,
                          Action action) override;
    void unregisterHotKey(const QString& name) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    explicit XcbHotKeyCenter(xcb_connection_t* connection);

    struct Grab {
        quint8 key = 0;        // the X key code
        quint16 modifiers = 0; // X modifier mask, without the lock modifiers
        HotKeyRegistration registration;
    };

    quint8 keyFor(quint32 symbol) const;
    void ungrab(quint8 key, quint16 modifiers);

    xcb_connection_t* m_connection;
    QList<quint32> m_roots;
    QHash<QString, Grab> m_grabs;
    // A held key repeats as releases and presses with one time stamp each:
    // the key of the hot key held down now and the last release of one, so
    // a hot key fires once however long it is held.
    quint8 m_held = 0;
    quint8 m_released = 0;
    quint32 m_releaseTime = 0;
};

} // namespace tovana
