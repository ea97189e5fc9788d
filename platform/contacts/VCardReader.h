#pragma once

#include "contacts/Person.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tovana {

// Reads the people of vCard text (versions 3.0 and 4.0, and the common parts
// of 2.1): one or several BEGIN:VCARD ... END:VCARD blocks, folded lines,
// grouped properties ("item1.TEL") and backslash escapes.
//
// Taken from each card: N (last and first name; FN stands in for the first
// name when N gives neither), ORG (its first unit), BDAY, every ADR and TEL
// with the first TYPE that is not "pref" as its label (lower case). The text
// is UTF-8 (a byte-order mark is skipped); text that is not valid UTF-8 is
// read as Latin-1.
class VCardReader {
public:
    struct Outcome {
        QList<Person> people;
        // One line per card or property that was skipped, for the log.
        QStringList problems;
    };

    static Outcome read(const QByteArray& bytes);

    // A BDAY value: "1980-03-03", "19800303", "--0303", "--03-03", or a
    // date and time ("1980-03-03T12:00:00Z", "19800303T120000-0500") whose
    // date part is taken as written, without any time-zone conversion. A
    // year without a valid month and day, text birthdays ("circa 1800") and
    // dates that do not exist give nothing.
    static std::optional<Birthday> parseBirthday(QStringView value);
};

} // namespace tovana
