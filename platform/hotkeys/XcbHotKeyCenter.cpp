/*
 * Turns named key combinations into X11 key grabs and runs the matching action when a grabbed key
 * goes down. Registering translates a combination into an X key and modifier mask, grabs it, and
 * stores it by name only once the server has accepted the grabs. The native event filter compares
 * key events with that same table, so a refused registration has nothing to fire. Unregistering
 * and destruction release the grabs on the connection, which belongs to Qt and stays open.
 */
#include "hotkeys/XcbHotKeyCenter.h"

#include "hotkeys/KeyCodeTable.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

// The lock modifiers a grab is taken with and without.
constexpr quint16 lockModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
// A passive grab matches the modifier state exactly, so each lock state needs its own grab:
// Control (4) is grabbed as 4, 6, 20 and 22.
constexpr std::array<quint16, 4> lockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, lockModifiers};

// The modifiers a pressed key's state is compared on (the state also holds
// the mouse buttons).
constexpr quint16 hotKeyModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

} // namespace

std::unique_ptr<XcbHotKeyCenter> XcbHotKeyCenter::create()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<XcbHotKeyCenter>(new XcbHotKeyCenter(x11->connection()));
}

XcbHotKeyCenter::XcbHotKeyCenter(xcb_connection_t* connection) : m_connection(connection)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screens.rem; xcb_screen_next(&screens))
        m_roots.append(screens.data->root);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbHotKeyCenter::~XcbHotKeyCenter()
{
    // The connection stays open after this object, so the server would otherwise keep the grabs.
    for (const Grab& grab : std::as_const(m_grabs))
        ungrab(grab.key, grab.modifiers);
    xcb_flush(m_connection);
}

// Returns 0 when no key makes the symbol; X key codes start at 8, so 0 is never a real key.
quint8 XcbHotKeyCenter::keyFor(quint32 symbol) const
{
    // Read afresh each time: the keyboard's layout may have changed since.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    if (!symbols)
        return 0;
    xcb_keycode_t* keys = xcb_key_symbols_get_keycode(symbols, symbol);
    const quint8 key = keys ? keys[0] : 0;
    std::free(keys);
    xcb_key_symbols_free(symbols);
    return key;
}

// Only queues the requests; callers flush the connection afterwards.
void XcbHotKeyCenter::ungrab(quint8 key, quint16 modifiers)
{
    // Only this client's own grabs are released, whoever else holds the key.
    for (const quint32 root : std::as_const(m_roots))
        for (const quint16 locks : lockVariants)
            xcb_ungrab_key(m_connection, key, root, modifiers | locks);
}

Status XcbHotKeyCenter::registerHotKey(const QString& name, KeyCombination combination, QObject* context,
                                       Action action)
{
    // Comes first so that a name registered again does not clash with its own old grab. If the new
    // combination is then refused, the old one is gone too.
    unregisterHotKey(name);
    const std::optional<quint32> symbol = keySymbolForKeyCode(combination.keyCode);
    if (!symbol)
        return refuseHotKey(name, combination, u"key code %1 names no key of a PC keyboard"_s.arg(combination.keyCode));
    const quint8 key = keyFor(*symbol);
    if (key == 0)
        return refuseHotKey(name, combination, u"no key of this keyboard makes it"_s);
    const quint16 modifiers = x11ModifiersFor(combination.modifiers);
    // One client's second grab of a key would only replace its first.
    for (auto other = m_grabs.cbegin(); other != m_grabs.cend(); ++other)
        if (other->key == key && other->modifiers == modifiers)
            return refuseHotKey(name, combination, u"it is registered already as \"%1\""_s.arg(other.key()));

    // All grabs are sent before any answer is awaited, so the waiting is not repeated for each of
    // them.
    QList<xcb_void_cookie_t> grabs;
    for (const quint32 root : std::as_const(m_roots))
        for (const quint16 locks : lockVariants)
            grabs.append(xcb_grab_key_checked(m_connection, false, root, modifiers | locks, key, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC));
    quint8 error = 0;
    // Goes on after a failure so that each error is collected and freed; the first one is
    // reported.
    for (const xcb_void_cookie_t grab : std::as_const(grabs))
        if (xcb_generic_error_t* failed = xcb_request_check(m_connection, grab)) {
            if (error == 0)
                error = failed->error_code;
            std::free(failed);
        }
    if (error != 0) {
        // Some variants may have been granted before another failed, so all are released.
        ungrab(key, modifiers);
        xcb_flush(m_connection);
        return refuseHotKey(name, combination,
                            error == XCB_ACCESS ? u"another program holds it (BadAccess)"_s
                                                : u"the X server refused the grab (error %1)"_s.arg(error));
    }
    m_grabs.insert(name, {key, modifiers, HotKeyRegistration(combination, context, std::move(action))});
    return {};
}

void XcbHotKeyCenter::unregisterHotKey(const QString& name)
{
    const auto found = m_grabs.constFind(name);
    if (found == m_grabs.cend())
        return;
    ungrab(found->key, found->modifiers);
    xcb_flush(m_connection);
    m_grabs.erase(found);
}

bool XcbHotKeyCenter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Presses of a grabbed key are reported to the root window that holds
    // the grab; the application's own windows get theirs as usual.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (!m_roots.contains(key->event))
        return false;
    if (type == XCB_KEY_RELEASE) {
        // Modifiers are not compared, since they may be let go before the key.
        if (key->detail != m_held)
            return false;
        m_held = 0;
        m_released = key->detail;
        m_releaseTime = key->time;
        return true;
    }
    // With Control, Caps Lock and Num Lock on, state 0x16 becomes 0x04, the mask stored for the
    // grab.
    const quint16 modifiers = key->state & hotKeyModifiers;
    for (const Grab& grab : std::as_const(m_grabs)) {
        if (grab.key != key->detail || grab.modifiers != modifiers)
            continue;
        // A press at 1000 fires; a repeat's release and press both at 1500 do not; after a last
        // release at 1700, a press at 2000 fires again.
        const bool repeat = m_held == grab.key || (m_released == grab.key && m_releaseTime == key->time);
        m_held = grab.key;
        if (!repeat)
            grab.registration.fire();
        // Repeats are swallowed as well, so Qt sees none of the hot key's presses.
        return true;
    }
    return false;
}

} // namespace tovana
