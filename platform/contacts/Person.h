#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tovana {

// A birthday as people write it: a month and a day, and the year when it is
// known. It is a plain calendar date, never an instant: it is the same day
// in every time zone.
struct Birthday {
    int month = 0; // 1..12
    int day = 0;   // 1..31 (29 February is allowed without a year)
    std::optional<int> year;

    // That month and day in year; an invalid date when the year has no such
    // day (29 February outside leap years).
    QDate inYear(int inYear) const { return QDate(inYear, month, day); }

    friend bool operator==(const Birthday&, const Birthday&) = default;
};

// One postal address of a person, under its label ("home", "work", or empty).
struct PostalAddress {
    QString label;
    QString street;
    QString city;
    QString region;
    QString postalCode;
    QString country;

    friend bool operator==(const PostalAddress&, const PostalAddress&) = default;
};

// One phone number of a person, under its label ("home", "cell", or empty).
struct PhoneNumber {
    QString label;
    QString number;

    friend bool operator==(const PhoneNumber&, const PhoneNumber&) = default;
};

// One entry of the address book. Addresses and phones keep the order the
// entry lists them in; labels need not be unique.
struct Person {
    QString firstName;
    QString lastName;
    QString organisation;
    std::optional<Birthday> birthday;
    QList<PostalAddress> addresses;
    QList<PhoneNumber> phones;

    friend bool operator==(const Person&, const Person&) = default;
};

} // namespace tovana
