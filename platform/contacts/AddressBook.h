#pragma once

#include "contacts/Person.h"

#include <QList>
#include <QString>

namespace tovana {

// The user's address book: the people the calendar shows birthdays of and
// the location sheet offers addresses from. Main thread only.
//
// The real book is a folder of vCard files (VCardFolderAddressBook); tests
// use RecordingAddressBook.
class AddressBook {
public:
    virtual ~AddressBook() = default;

    // Everyone, in the book's own order (the same order for every call while
    // the book does not change).
    virtual QList<Person> people() const = 0;

    // Those of people() whose first name, last name, first and last name
    // together, organisation, or the city or country of one of their
    // addresses starts with prefix, ignoring case; an empty prefix matches
    // everyone. In the book's order.
    virtual QList<Person> search(const QString& prefix) const;

    // Those of people() with a birthday, in the book's order.
    virtual QList<Person> peopleWithBirthdays() const;

    // The test search() applies to one person.
    static bool matchesPrefix(const Person& person, const QString& prefix);

protected:
    AddressBook() = default;
    AddressBook(const AddressBook&) = default;
    AddressBook& operator=(const AddressBook&) = default;
};

} // namespace tovana
