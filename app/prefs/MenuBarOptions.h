#pragma once

#include <QString>

#include <optional>

// The decisions of the menu-bar preferences that need no window: the option
// bits its check boxes edit, the location layouts, the remembered pop-up
// selections and the text that announces a change.
namespace MenuBarOptions {

// Shown (and saved) when the settings hold none: the time and the date;
// locations, web links, the calendar, stopwatch and floating clocks items.
constexpr int defaultMenuFlags = 0x3;
constexpr int defaultMenuItemFlags = 0x58D9;

// The bit a check box edits is the one at its tag's position.
constexpr int withTaggedBit(int flags, int tag, bool on)
{
    const int bit = 1 << tag;
    return on ? flags | bit : flags & ~bit;
}

// The tag of the box that shows the locations' offsets from GMT.
constexpr int gmtOffsetsTag = 9;
// The location-item bits: the country in the tool tip, and the four layout
// bits the layout pop-up writes together.
constexpr int countryInToolTipBit = 0x100;
constexpr int locationLayoutBits = 0xF0;
// The application switcher is wanted (kept from its check box).
constexpr int switcherBit = 0x2000;

// The layouts of the location items, one per item of the layout pop-up.
constexpr int locationLayoutCount = 7;
// The layout bits of the pop-up's item at index (none outside the table).
int locationLayout(int index);
// flags with its layout bits replaced by those of the item at index.
int withLocationLayout(int flags, int index);

// The item of the layout pop-up (count items) a stored index selects: the
// third from the end when there is none, or it is negative or not below
// count.
int locationLayoutSelection(std::optional<qint64> stored, int count);

// The largest font sizes the fonts take, in points: the menu-bar date and
// time, and the location items.
constexpr double maxMenuBarFontSize = 99.0;
constexpr double maxLocFontSize = 72.0;

// The announcement's object: "%d %d %d" of the menu-bar bits, the menu-item
// bits and the network-information switch (0 or 1), in the C locale.
QString menuBarPrefsText(int menuFlags, int menuItemFlags, bool netInfo);

} // namespace MenuBarOptions
