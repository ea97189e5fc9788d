/*
 * Turns a list of people into a hash from month and day to the names born then, in one pass; a
 * lookup builds the same key from its date, so both sides must go through key().
 */
#include "BirthdayLabels.h"

using namespace Qt::StringLiterals;

BirthdayLabels BirthdayLabels::fromPeople(const QList<tovana::Person>& people)
{
    BirthdayLabels labels;
    labels.m_labels.reserve(50);
    for (const tovana::Person& person : people) {
        if (!person.birthday)
            continue;
        const QString name = nameOf(person);
        if (name.isEmpty())
            continue;
        QString& label = labels.m_labels[key(person.birthday->month, person.birthday->day)];
        // A new key starts as an empty label, so the separator goes in only from the second name
        // on: Ann Lee and Bob give "Ann Lee ,\rBob ".
        if (!label.isEmpty())
            label += u",\r"_s;
        label += name + u' ';
    }
    return labels;
}

QString BirthdayLabels::nameOf(const tovana::Person& person)
{
    if (!person.firstName.isEmpty())
        return person.lastName.isEmpty() ? person.firstName : person.firstName + u' ' + person.lastName;
    if (!person.lastName.isEmpty())
        return person.lastName;
    return person.organisation;
}

QString BirthdayLabels::key(int month, int day)
{
    return u"%1-%2"_s.arg(month).arg(day);
}

QString BirthdayLabels::labelFor(const QDate& date) const
{
    return m_labels.value(key(date.month(), date.day()));
}
