#include "input/KeyRepeatSettings.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ keeps for itself.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace tovana {
namespace {

class SystemKeyRepeatSettings final : public KeyRepeatSettings {
public:
    std::optional<std::chrono::milliseconds> initialDelay() const override
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return std::nullopt;
        // Qt has set up XKB on its connection already; asking again costs a
        // round trip and makes sure the version is one that has the controls.
        xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
            connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
        const bool supported = use && use->supported;
        std::free(use);
        if (!supported)
            return std::nullopt;
        xcb_xkb_get_controls_reply_t* controls =
            xcb_xkb_get_controls_reply(connection, xcb_xkb_get_controls(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
        if (!controls)
            return std::nullopt;
        const std::chrono::milliseconds delay(controls->repeatDelay);
        std::free(controls);
        return delay;
    }
};

} // namespace

KeyRepeatSettings& KeyRepeatSettings::system()
{
    static SystemKeyRepeatSettings settings;
    return settings;
}

} // namespace tovana
