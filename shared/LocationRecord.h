#pragma once

#include <QString>
#include <QVariantList>

// Reading one world-clock location: a property-list array of 12 slots (note,
// city, state, country, zone name, offset hours, zone abbreviation, phone,
// first name, last name, shown in the menu, shown among the floating clocks).
// Records written by the suite have every slot; records from elsewhere may be
// short, so every read checks the length first and a missing slot reads as
// empty.
class LocationRecord {
public:
    enum Slot {
        Note = 0,
        City = 1,
        State = 2,
        Country = 3,
        ZoneName = 4,
        OffsetHours = 5,
        ZoneAbbreviation = 6,
        Phone = 7,
        FirstName = 8,
        LastName = 9,
        ShownInMenu = 10,
        ShownFloating = 11,
        SlotCount = 12,
    };

    // The offset that marks a location without a time.
    static constexpr int noTimeOffset = -100;

    LocationRecord() = delete;

    // The slot as text: a text as it is, a number as its decimal text, and
    // anything else (or a missing slot) as an empty text.
    static QString text(const QVariantList& record, Slot slot);
    // Slot 5 truncated to an integer; 0 when it holds no number.
    static int offsetHours(const QVariantList& record);
    // Only the boolean true counts: a number 1 in the slot does not.
    static bool isShownInMenu(const QVariantList& record);
    static bool isShownFloating(const QVariantList& record);
};
