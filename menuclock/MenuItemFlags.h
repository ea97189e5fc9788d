#pragma once

// Which optional items the clock's menu has: the bit set stored under
// "MenuItemOptBits" in the suite domain and carried second in the packed
// menu-bar options text. Bit 0x200 has no meaning; the layout bits 0x10 to
// 0x80 are written together by the preferences.
struct MenuItemFlags {
    static constexpr int LocationItems = 0x1;
    static constexpr int LocationShadow = 0x2;
    static constexpr int ClipboardSubmenus = 0x4;
    static constexpr int WebLinks = 0x8;
    static constexpr int TimeColumnFirst = 0x10;
    static constexpr int PlaceColumnFirst = 0x20; // wins over TimeColumnFirst
    static constexpr int NoteAfterTitle = 0x40;
    static constexpr int LocalTimes = 0x80;
    static constexpr int CountryInToolTip = 0x100;
    static constexpr int ScreenEffects = 0x400;
    static constexpr int CalendarItem = 0x800;
    static constexpr int StopwatchItem = 0x1000;
    static constexpr int SwitcherExtraLoaded = 0x2000; // kept by the main application
    static constexpr int FloatingClocksItem = 0x4000;

    // When the key is absent (22745).
    static constexpr int readerDefault = LocationItems | WebLinks | TimeColumnFirst | NoteAfterTitle | LocalTimes
                                         | CalendarItem | StopwatchItem | FloatingClocksItem;
    static_assert(readerDefault == 0x58D9);
};
