/*
 * Turns the bytes of a card file into Person entries. The bytes are decoded, folded lines are
 * joined, and each line is parsed into a Property with a name, parameters and a raw value. read()
 * walks these properties in order and fills the person of the open card, which BEGIN creates and
 * END hands to the outcome. Values keep their backslash escapes until components() splits them,
 * because only there can an escaped semicolon be told from a separator.
 */
#include "contacts/VCardReader.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

struct Property {
    QString name; // upper case, group removed
    QList<std::pair<QString, QString>> parameters; // upper-case name, value as written
    QString value;

    // Gathers the values of all parameters of that name, since TYPE may be repeated as well as
    // hold a list: TYPE=home;TYPE=pref,voice gives home, pref and voice.
    QStringList parameterValues(const QString& parameter) const
    {
        QStringList values;
        for (const auto& [key, value] : parameters) {
            if (key == parameter)
                values << value.split(u',', Qt::SkipEmptyParts);
        }
        return values;
    }
    QString parameter(const QString& parameter) const
    {
        const QStringList values = parameterValues(parameter);
        return values.isEmpty() ? QString() : values.constFirst();
    }
};

QString decodeText(const QByteArray& bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Stateless, so a character cut off at the end of the bytes counts as an error and is not held
    // back for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // One bad sequence sends the whole text through Latin-1, which has a character for every byte
    // and so cannot fail.
    return QString::fromLatin1(body);
}

// Joins folded lines (a line break followed by a blank or a tab continues the
// line before) and splits at the line breaks that remain.
QStringList unfoldedLines(const QString& text)
{
    QStringList lines;
    QString current;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch != u'\r' && ch != u'\n') {
            current += ch;
            continue;
        }
        if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        // Only one blank belongs to the fold. "Main", a break, two blanks and "St" give "Main St",
        // with the second blank kept as text.
        if (i + 1 < n && (text.at(i + 1) == u' ' || text.at(i + 1) == u'\t')) {
            ++i; // the fold: the blank goes with the break
            continue;
        }
        lines << current;
        current.clear();
    }
    // The last line need not end in a break.
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// Splits at separator outside double quotes (parameter values may be quoted).
QStringList splitOutsideQuotes(QStringView text, QChar separator)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar ch : text) {
        // The quotes themselves are dropped: TYPE="a;b" stays one part and reads TYPE=a;b.
        if (ch == u'"') {
            quoted = !quoted;
            continue;
        }
        if (ch == separator && !quoted) {
            parts << part;
            part.clear();
            continue;
        }
        part += ch;
    }
    parts << part;
    return parts;
}

// Splits a line at its first colon outside quotes; later colons belong to the value.
// "item1.TEL;TYPE=cell:tel:+1" gives the name TEL, the TYPE cell and the value "tel:+1". A line
// without a colon, or with nothing before it, is no property.
std::optional<Property> parseProperty(const QString& line)
{
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == u'"')
            quoted = !quoted;
        else if (ch == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    const QStringList head = splitOutsideQuotes(QStringView(line).left(colon), u';');
    Property property;
    property.name = head.constFirst().section(u'.', -1).trimmed().toUpper();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString& parameter = head.at(i);
        const qsizetype equals = parameter.indexOf(u'=');
        if (equals < 0)
            property.parameters.append({u"TYPE"_s, parameter.trimmed()}); // vCard 2.1: ADR;HOME:...
        else
            property.parameters.append({parameter.left(equals).trimmed().toUpper(), parameter.mid(equals + 1).trimmed()});
    }
    property.value = line.mid(colon + 1);
    return property;
}

// The components of a structured value (N, ADR, ORG) split at unescaped
// semicolons, each with its escapes undone.
QStringList components(const QString& value)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value.at(i);
        // Escapes are undone in the same pass as the split; undoing them earlier would turn "\;"
        // into a separator. A lone backslash at the very end is kept as text.
        if (ch == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == u'n' || next == u'N')
                part += u'\n';
            else
                part += next; // \, \; \\ and anything else: the character itself
            continue;
        }
        if (ch == u';') {
            parts << part;
            part.clear();
            continue;
        }
        part += ch;
    }
    // Added even when empty, so the result has at least one part and empty components keep their
    // positions: "a;;b" gives three.
    parts << part;
    return parts;
}

// Writers may leave off trailing components, so an index past the end reads as empty.
QString component(const QStringList& parts, qsizetype index)
{
    return index < parts.size() ? parts.at(index).trimmed() : QString();
}

// The first TYPE value other than "pref", in lower case: TYPE=pref,Home gives "home".
QString labelOf(const Property& property)
{
    for (const QString& type : property.parameterValues(u"TYPE"_s)) {
        const QString label = type.trimmed().toLower();
        if (!label.isEmpty() && label != u"pref")
            return label;
    }
    return {};
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

std::optional<Birthday> monthAndDay(QStringView month, QStringView day, std::optional<int> year)
{
    // With exactly two ASCII digits in each, the conversions below cannot fail.
    if (month.size() != 2 || day.size() != 2 || !allDigits(month) || !allDigits(day))
        return std::nullopt;
    Birthday birthday{month.toInt(), day.toInt(), year};
    // 2000 is a leap year: 29 February stands without a year.
    if (!QDate(year.value_or(2000), birthday.month, birthday.day).isValid())
        return std::nullopt;
    return birthday;
}

} // namespace

// Tells the accepted forms apart by their length once any time is cut off at the "T":
// "19800303T120000-0500" becomes "19800303", whose month is at 4 and day at 6. "1980-03" has seven
// characters, fits no form and gives nothing.
std::optional<Birthday> VCardReader::parseBirthday(QStringView value)
{
    QStringView text = value.trimmed();
    if (text.startsWith(u"--")) {
        text = text.mid(2);
        if (const qsizetype t = text.indexOf(u'T'); t >= 0)
            text = text.left(t);
        if (text.size() == 4)
            return monthAndDay(text.mid(0, 2), text.mid(2, 2), std::nullopt);
        if (text.size() == 5 && text.at(2) == u'-')
            return monthAndDay(text.mid(0, 2), text.mid(3, 2), std::nullopt);
        return std::nullopt;
    }
    // The date as written; a time and zone after it change nothing.
    if (const qsizetype t = text.indexOf(u'T'); t >= 0)
        text = text.left(t);
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-' && allDigits(text.left(4)))
        return monthAndDay(text.mid(5, 2), text.mid(8, 2), text.left(4).toInt());
    if (text.size() == 8 && allDigits(text))
        return monthAndDay(text.mid(4, 2), text.mid(6, 2), text.left(4).toInt());
    return std::nullopt;
}

VCardReader::Outcome VCardReader::read(const QByteArray& bytes)
{
    Outcome outcome;
    std::optional<Person> person;
    QString formattedName;
    int cardNumber = 0;

    for (const QString& line : unfoldedLines(decodeText(bytes))) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<Property> property = parseProperty(line);
        if (!property)
            continue;
        const QString& name = property->name;
        if (name == u"BEGIN" && property->value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            // Cards do not nest. The unfinished one is dropped, and it is reported before the
            // counter moves on so that the message carries its own number.
            if (person)
                outcome.problems << u"card %1 has no END:VCARD"_s.arg(cardNumber);
            person = Person{};
            formattedName.clear();
            ++cardNumber;
            continue;
        }
        if (!person)
            continue;
        if (name == u"END" && property->value.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            // Decided only at END, because FN may come before or after N.
            if (person->firstName.isEmpty() && person->lastName.isEmpty())
                person->firstName = formattedName;
            outcome.people << *person;
            person.reset();
            continue;
        }
        if (name == u"N") {
            const QStringList parts = components(property->value);
            // N lists the last name first.
            person->lastName = component(parts, 0);
            person->firstName = component(parts, 1);
        } else if (name == u"FN") {
            formattedName = component(components(property->value), 0);
        } else if (name == u"ORG") {
            person->organisation = component(components(property->value), 0);
        } else if (name == u"BDAY") {
            // A birthday declared as text is skipped without a problem line, unlike a malformed
            // date.
            if (property->parameter(u"VALUE"_s).compare(u"text", Qt::CaseInsensitive) == 0)
                continue;
            std::optional<Birthday> birthday = parseBirthday(property->value);
            if (!birthday) {
                outcome.problems << u"card %1: birthday \"%2\" is not a date"_s.arg(cardNumber).arg(property->value);
                continue;
            }
            // Some writers mark an unknown year with a stand-in year.
            const QString omitted = property->parameter(u"X-APPLE-OMIT-YEAR"_s);
            // BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-03 keeps 3 March and loses the year. A parameter
            // that is not a number converts to 0, which no valid birthday has as its year.
            if (birthday->year && !omitted.isEmpty() && omitted.toInt() == *birthday->year)
                birthday->year.reset();
            person->birthday = birthday;
        } else if (name == u"ADR") {
            // Components 0 and 1, the post-office box and the extended address, are left out; the
            // street is component 2.
            const QStringList parts = components(property->value);
            person->addresses << PostalAddress{labelOf(*property), component(parts, 2), component(parts, 3),
                                               component(parts, 4), component(parts, 5), component(parts, 6)};
        } else if (name == u"TEL") {
            // The cut at the first semicolon also drops what follows the number in a URI:
            // "tel:+1-555-0100;ext=5" ends as "+1-555-0100".
            QString number = component(components(property->value), 0);
            if (number.startsWith(u"tel:", Qt::CaseInsensitive))
                number = number.mid(4);
            person->phones << PhoneNumber{labelOf(*property), number};
        }
    }
    // The text ended inside a card, which is reported and not added to the people.
    if (person)
        outcome.problems << u"card %1 has no END:VCARD"_s.arg(cardNumber);
    return outcome;
}

} // namespace tovana
