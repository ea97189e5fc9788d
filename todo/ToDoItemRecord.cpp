/*
 * Wraps one calendar component and turns its raw property values into text, numbers, instants and
 * addresses, and back. Reads look the property up on each call and cache nothing, so a change made
 * through the component shows at once. Escaping, date and address rules are left to ICalendarText
 * and ICalDate, and the zones held beside the component serve date().
 */
#include "ToDoItemRecord.h"

#include "ICalendarText.h"

#include "time/Clock.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const std::shared_ptr<const ICalTimeZones>& systemZones()
{
    // Built once, on first use, and shared by the records that bring no zones of their own; a
    // later change of the system zone does not reach it.
    static const auto zones = std::make_shared<const ICalTimeZones>(QTimeZone::systemTimeZone());
    return zones;
}

} // namespace

ToDoItemRecord::ToDoItemRecord() : m_component{u"VTODO"_s, {}, {}}, m_zones(systemZones()) {}

// Null zones fall back to the system's, because date() dereferences m_zones without a test.
ToDoItemRecord::ToDoItemRecord(ICalComponent component, std::shared_ptr<const ICalTimeZones> zones)
    : m_component(std::move(component)), m_zones(zones ? std::move(zones) : systemZones())
{
}

ToDoItemRecord ToDoItemRecord::newItem(const QString& summary, const tovana::Clock& clock)
{
    ToDoItemRecord record(ICalComponent{u"VTODO"_s, {}, {}},
                          std::make_shared<const ICalTimeZones>(clock.systemTimeZone()));
    record.setText(u"SUMMARY"_s, summary);
    record.setValue(u"UID"_s, {}, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const ICalDate::Value start = ICalDate::strForVCALDateToday(clock);
    record.setValue(u"DTSTART"_s, start.parameters, start.value);
    record.setValue(u"DTSTAMP"_s, {}, ICalDate::utcStamp(clock));
    return record;
}

QString ToDoItemRecord::value(QStringView key) const
{
    const ICalProperty* p = m_component.property(key);
    return p ? p->valueWithParameters() : QString();
}

QString ToDoItemRecord::text(QStringView key) const
{
    const ICalProperty* p = m_component.property(key);
    return p ? ICalendarText::unescapeText(p->value) : QString();
}

void ToDoItemRecord::setText(const QString& key, const QString& text)
{
    const ICalProperty* p = m_component.property(key);
    // Copied out before set() replaces the property that p points to.
    const QString parameters = p && !p->bareSemicolon ? p->parameters : QString();
    m_component.set(key, parameters, ICalendarText::escapeText(text));
}

void ToDoItemRecord::setValue(const QString& key, const QString& parameters, const QString& value)
{
    m_component.set(key, parameters, value);
}

void ToDoItemRecord::setCompleted(const std::optional<QDateTime>& when)
{
    if (when)
        m_component.set(u"COMPLETED"_s, {}, ICalDate::utcStamp(*when));
    else
        m_component.remove(u"COMPLETED");
}

int ToDoItemRecord::integer(QStringView key, int fallback) const
{
    const ICalProperty* p = m_component.property(key);
    if (!p)
        return fallback;
    bool ok = false;
    // Surrounding spaces are allowed: " 5 " gives 5, while "5.5" or a number too large for an int
    // gives the fallback.
    const int n = QStringView(p->value).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

QDateTime ToDoItemRecord::date(QStringView key) const
{
    const ICalProperty* p = m_component.property(key);
    if (!p)
        return {};
    return ICalDate::dateFromVCALENDAR(p->valueWithParameters(), *m_zones);
}

QString ToDoItemRecord::address() const
{
    const ICalProperty* p = m_component.property(u"URL");
    return p ? ICalDate::urlStrFromVCALENDAR(p->valueWithParameters()) : QString();
}
