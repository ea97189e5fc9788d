#pragma once

#include "contacts/Person.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// The birthday label of each month and day, made once from the address
// book's people with birthdays: their names in the book's order, each name
// followed by one space, names joined by a comma and a carriage return
// (",\r"), under the key "<month>-<day>" without leading zeros ("7-4").
// Birth years play no part, so 29 February shows only in leap years.
class BirthdayLabels {
public:
    static BirthdayLabels fromPeople(const QList<tovana::Person>& people);

    // "Ann Lee"; the first name alone when the last name is empty; the last
    // name alone without a first name; the organisation without either;
    // empty when the person has none of these (such a person is left out).
    static QString nameOf(const tovana::Person& person);

    static QString key(int month, int day);

    // The label of date's month and day, or an empty text.
    QString labelFor(const QDate& date) const;

    const QHash<QString, QString>& labels() const { return m_labels; }

private:
    QHash<QString, QString> m_labels;
};
