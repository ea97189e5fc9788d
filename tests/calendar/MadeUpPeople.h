#pragma once

#include "contacts/Person.h"

#include <QString>

#include <optional>

// A person of the address book with a birthday, made up for a test or a
// demo; names in UTF-8, an empty one left out.
inline tovana::Person madeUpPerson(const char* first, const char* last, int month, int day,
                                   std::optional<int> year = std::nullopt)
{
    tovana::Person person;
    person.firstName = QString::fromUtf8(first);
    person.lastName = QString::fromUtf8(last);
    person.birthday = tovana::Birthday{month, day, year};
    return person;
}
