#pragma once

#include "calendar/UserDateFormats.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace tovana {
class Bundle;
} // namespace tovana

// The three lists of calendar formats the menu-bar preferences offer in
// their pop-ups, and what an item of each stands for.
//
// A list is a property-list array of texts, read from the machine's list
// folder ("<name>.plist" there) or else from the application's bundle.
// By position: an entry that begins with "-" is a divider; the last entry is
// the custom item, which stands for the format stored under the list's key
// (the key's default while there is none); in the date list entries 1 to 3
// and in the time list entries 1 and 2 are templates whose "%@" stands for
// one of the user's own formats (UserDateFormats), which is what they store;
// every other entry is the format it says.
class DateFormatLists {
public:
    enum class List { Date, Time, LocationTime };
    static constexpr std::array<List, 3> all{List::Date, List::Time, List::LocationTime};

    // "DateFormats", "TimeFormats", "TimeLocFormats".
    static QString baseName(List list);
    // "CustomDate", "CustomTime", "CustomLocTime".
    static QString key(List list);
    // "%a %1d %b", "%H:%M %Z", "%a %H:%M %z".
    static QString defaultFormat(List list);

    // Reads the three lists. One that is missing, damaged or empty is
    // logged ("Bad DateFormats.plist file, <path tried last>") and beeps
    // (beep is called); then complete() is false.
    static DateFormatLists read(const tovana::Bundle& bundle, const tovana::UserDateFormats& userFormats,
                                const std::function<void()>& beep);
    // The lists as given, for tests.
    DateFormatLists(std::array<std::optional<QStringList>, 3> lists, const tovana::UserDateFormats& userFormats);

    // Whether all three lists were read; the pop-ups are filled only then.
    bool complete() const;
    // The entries of list (empty when it is missing).
    QStringList entries(List list) const;

    // The format the item at index shows its sample with: a template filled
    // in, or the entry itself.
    QString itemFormat(List list, int index) const;
    // Whether the item at index is a divider, which cannot be chosen.
    bool isDivider(List list, int index) const;

    // The format the item at index (-1: none selected) stands for: the
    // stored one (or the default) for the custom item, the user's own
    // format for a template, else the entry; entry 0 for an index outside
    // the list. Nothing when the list is missing: what is stored stays.
    std::optional<QString> formatFor(List list, int index, const std::optional<QString>& stored) const;

    // The item that shows a stored format when the window loads: the
    // format's position in the list; otherwise, when a format is stored, the
    // custom item (which stands for it, so a later save keeps it); with
    // nothing stored, the custom item for the date and time and item 5 for
    // the location time. -1 when the list is missing.
    int selectionFor(List list, const std::optional<QString>& stored) const;

private:
    std::array<std::optional<QStringList>, 3> m_lists;
    tovana::UserDateFormats m_userFormats;
};
