#pragma once

// The wall clock of one zone at one instant, as the menu-bar clock needs it.
struct LocalTime {
    int year = 2001;
    int month = 1;  // 1-12
    int day = 1;    // day of the month, 1-31
    int hour = 0;   // 0-23
    int minute = 0; // 0-59
    int second = 0; // 0-59

    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};
