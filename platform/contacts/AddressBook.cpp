/*
 * Answers the address book's questions by filtering the list that people() returns, so a subclass
 * only has to supply that list. Matching people stay in the book's order, because the others are
 * removed in place.
 */
#include "contacts/AddressBook.h"

namespace tovana {

namespace {

bool startsWith(const QString& text, const QString& prefix)
{
    return !text.isEmpty() && text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

bool AddressBook::matchesPrefix(const Person& person, const QString& prefix)
{
    if (prefix.isEmpty())
        return true;
    if (startsWith(person.firstName, prefix) || startsWith(person.lastName, prefix)
        || startsWith(person.organisation, prefix))
        return true;
    // Both names must be present, so the joined text has no stray blank. The prefix "ann le" finds
    // Ann Lee here, although neither name alone starts with it.
    if (!person.firstName.isEmpty() && !person.lastName.isEmpty()
        && startsWith(person.firstName + u' ' + person.lastName, prefix))
        return true;
    for (const PostalAddress& address : person.addresses) {
        if (startsWith(address.city, prefix) || startsWith(address.country, prefix))
            return true;
    }
    return false;
}

QList<Person> AddressBook::search(const QString& prefix) const
{
    QList<Person> found = people();
    found.removeIf([&prefix](const Person& person) { return !matchesPrefix(person, prefix); });
    return found;
}

QList<Person> AddressBook::peopleWithBirthdays() const
{
    QList<Person> found = people();
    found.removeIf([](const Person& person) { return !person.birthday.has_value(); });
    return found;
}

} // namespace tovana
