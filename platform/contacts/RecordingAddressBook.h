#pragma once

#include "contacts/AddressBook.h"

#include <QStringList>

namespace tovana {

// An address book of the people a test puts in, which records every
// question it is asked: "people", "peopleWithBirthdays", "search:<prefix>".
class RecordingAddressBook : public AddressBook {
public:
    RecordingAddressBook() = default;
    explicit RecordingAddressBook(QList<Person> entries) : entries(std::move(entries)) {}

    QList<Person> people() const override
    {
        calls << QStringLiteral("people");
        return entries;
    }

    QList<Person> search(const QString& prefix) const override
    {
        calls << QStringLiteral("search:") + prefix;
        QList<Person> found = entries;
        found.removeIf([&prefix](const Person& person) { return !matchesPrefix(person, prefix); });
        return found;
    }

    QList<Person> peopleWithBirthdays() const override
    {
        calls << QStringLiteral("peopleWithBirthdays");
        QList<Person> found = entries;
        found.removeIf([](const Person& person) { return !person.birthday.has_value(); });
        return found;
    }

    QList<Person> entries;
    mutable QStringList calls;
};

} // namespace tovana
