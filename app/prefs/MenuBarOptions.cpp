#include "MenuBarOptions.h"

#include "text/PackedText.h"

#include <array>

namespace MenuBarOptions {

namespace {

// Layout pop-up item -> location-item bits 0x10 to 0x80 (time column first,
// place column first, note after the title, local times).
constexpr std::array<int, locationLayoutCount> layouts{0x00, 0x40, 0x90, 0xD0, 0xA0, 0xE0, 0x00};

} // namespace

int locationLayout(int index) { return index >= 0 && index < locationLayoutCount ? layouts[index] : 0; }

int withLocationLayout(int flags, int index) { return (flags & ~locationLayoutBits) | locationLayout(index); }

int locationLayoutSelection(std::optional<qint64> stored, int count)
{
    if (!stored || *stored < 0 || *stored >= count)
        return count - 3;
    return int(*stored);
}

QString menuBarPrefsText(int menuFlags, int menuItemFlags, bool netInfo)
{
    return tovana::formatPacked("%d %d %d", menuFlags, menuItemFlags, netInfo ? 1 : 0);
}

} // namespace MenuBarOptions
