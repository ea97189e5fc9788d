/*
 * Looks up and edits the properties and nested components of an iCalendar component by name.
 * Lookups scan from the end, so the last entry of a name is the one that counts, and set() follows
 * the same rule before dropping earlier duplicates. Names are compared exactly, so callers must
 * pass them in the stored upper case.
 */
#include "ICalComponent.h"

#include "ICalendarText.h"

using namespace Qt::StringLiterals;

QString ICalProperty::valueWithParameters() const
{
    // In the bare form the value is already the whole text after the name.
    if (bareSemicolon || parameters.isEmpty())
        return value;
    return parameters + u':' + value;
}

std::optional<QString> ICalProperty::parameter(QStringView parameterName) const
{
    return ICalendarText::parameterValue(parameters, parameterName);
}

const ICalProperty* ICalComponent::property(QStringView propertyName) const
{
    for (qsizetype i = properties.size() - 1; i >= 0; --i)
        if (properties[i].name == propertyName)
            return &properties[i];
    return nullptr;
}

ICalProperty* ICalComponent::property(QStringView propertyName)
{
    for (qsizetype i = properties.size() - 1; i >= 0; --i)
        if (properties[i].name == propertyName)
            return &properties[i];
    return nullptr;
}

void ICalComponent::remove(QStringView propertyName)
{
    properties.removeIf([propertyName](const ICalProperty& p) { return p.name == propertyName; });
}

void ICalComponent::set(const QString& propertyName, const QString& parameters, const QString& value)
{
    qsizetype last = -1;
    for (qsizetype i = properties.size() - 1; i >= 0; --i)
        if (properties[i].name == propertyName) {
            last = i;
            break;
        }
    if (last < 0) {
        properties.append({propertyName, parameters, value, false});
        return;
    }
    properties[last] = {propertyName, parameters, value, false};
    // Going downwards, a removal shifts only entries already checked. With the name at 0, 2 and 5,
    // the entry at 5 is replaced and ends up at 3.
    for (qsizetype i = last - 1; i >= 0; --i)
        if (properties[i].name == propertyName)
            properties.remove(i);
}

const ICalComponent* ICalComponent::component(QStringView componentName) const
{
    for (qsizetype i = components.size() - 1; i >= 0; --i)
        if (components[i].name == componentName)
            return &components[i];
    return nullptr;
}
