#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// One content line of an iCalendar file, as it was read:
//   NAME;PARAM=a;PARAM2="b:c":VALUE
// The value is kept as it stands in the file (TEXT escapes included), so a
// property that nobody edits is written back exactly as it was read, with
// the parameters it was read with.
struct ICalProperty {
    // Upper case.
    QString name;
    // Everything between the name's ";" and the value's ":" ("TZID=Europe/Paris",
    // "LANGUAGE=en;VALUE=TEXT"); empty when the line had none.
    QString parameters;
    // Everything after the ":" that ends the parameters.
    QString value;
    // The line had a ";" after its name and no ":" at all ("DTSTART;20050101T120000",
    // as older writers made): the text after the ";" is the value, and it is
    // written back in that form.
    bool bareSemicolon = false;

    // The text after the name's separator, parameters included, in the form
    // other parts of the suite read dates and addresses from:
    // "TZID=Europe/Paris:20240301T090000", "VALUE=DATE:20240301", "20240301T080000Z".
    QString valueWithParameters() const;

    // The value of the parameter of that name (case-insensitive), its quotes
    // removed; nothing when the property has no such parameter.
    std::optional<QString> parameter(QStringView parameterName) const;

    bool operator==(const ICalProperty&) const = default;
};

// One component (VCALENDAR, VTODO, VALARM, VTIMEZONE, STANDARD, X-...): its
// properties in file order (a name may repeat) and the components nested in
// it, also in file order.
struct ICalComponent {
    // Upper case, "VTODO".
    QString name;
    QList<ICalProperty> properties;
    QList<ICalComponent> components;

    // The last property of that name (a later line takes the place of an
    // earlier one for readers), or null.
    const ICalProperty* property(QStringView propertyName) const;
    ICalProperty* property(QStringView propertyName);
    bool contains(QStringView propertyName) const { return property(propertyName) != nullptr; }
    // Drops every property of that name.
    void remove(QStringView propertyName);
    // Sets the last property of that name to parameters and value (dropping
    // the others of that name), or appends one.
    void set(const QString& propertyName, const QString& parameters, const QString& value);

    // The last nested component of that name, or null.
    const ICalComponent* component(QStringView componentName) const;

    bool operator==(const ICalComponent&) const = default;
};
