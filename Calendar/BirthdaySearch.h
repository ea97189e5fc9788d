#pragma once

#include "contacts/Person.h"

#include <QList>
#include <QString>

#include <optional>

// The birthday list of a Shift-click on the month grid: the people of the
// address book born on the clicked day, or, when none is, those born in the
// clicked month. Years of birth play no part.
struct BirthdaySheet {
    // The strings-table key of the title: "Birthday for:" (the clicked day)
    // or "Birthday this month for:".
    QString titleKey;
    // One entry a person, in the book's order: the name (first and last
    // name, BirthdayLabels::nameOf), a blank and the birthday written
    // "%a %d %b %Y" ("%d %b" when the year is not known), joined by ",\r".
    // Shown as plain text, never used as a format.
    QString message;

    friend bool operator==(const BirthdaySheet&, const BirthdaySheet&) = default;
};

// Nothing when nobody with a birthday is in the clicked month.
std::optional<BirthdaySheet> birthdaySheet(const QList<tovana::Person>& people, int clickedMonth, int clickedDay);
