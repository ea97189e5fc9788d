#pragma once

// What the menu-bar clock shows: the bit set stored under "MenuBarOptBits" in
// the suite domain and carried first in the packed menu-bar options text.
// Bits 0x10 and 0x20 have no meaning.
struct MenuBarFlags {
    static constexpr int ShowTime = 0x1;
    static constexpr int ShowDate = 0x2;
    // On odd seconds every ":" of the time format becomes a space, so the
    // text is redrawn every second.
    static constexpr int BlinkSeparators = 0x4;
    static constexpr int TodoExtraLoaded = 0x8;   // kept by the main application
    static constexpr int AnalogIcon = 0x40;
    static constexpr int TimeShadow = 0x80;
    static constexpr int DateShadow = 0x100;
    static constexpr int LocationOffsets = 0x200; // kept by the main application
    // The date left of the time; when clear, the time left of the date.
    static constexpr int DateFirst = 0x400;

    // When the key is absent: time and date.
    static constexpr int readerDefault = ShowTime | ShowDate;

    // The analog icon replaces the text when asked for, and also when neither
    // the time nor the date is to be shown.
    static constexpr bool showsAnalogIcon(int flags)
    {
        return (flags & (ShowTime | ShowDate)) == 0 || (flags & AnalogIcon) != 0;
    }

    // Whether the date is visible in the bar (and so needs no menu item or
    // tool-tip line of its own).
    static constexpr bool showsDateInBar(int flags) { return (flags & (ShowDate | AnalogIcon)) == ShowDate; }
};
