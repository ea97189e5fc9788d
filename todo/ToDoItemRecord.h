#pragma once

#include "ICalComponent.h"
#include "ICalDate.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace tovana {
class Clock;
}

// One to-do item (a VTODO) as the to-do window keeps it: its properties and
// nested components exactly as read (so every property the window does not
// know is written back unchanged, with its parameters, repeats and order),
// and the time zones of the file it came from, in which its dates are read.
//
// Keys are property names in upper case ("SUMMARY", "DUE"). Each read takes
// the last property of that name; a write replaces it (and drops earlier
// ones of the same name). The same type holds a calendar group's details:
// the VCALENDAR's own properties.
class ToDoItemRecord {
public:
    ToDoItemRecord();
    ToDoItemRecord(ICalComponent component, std::shared_ptr<const ICalTimeZones> zones);

    // A new item: "SUMMARY" the given text, "UID" a new universally unique
    // identifier, "DTSTART" now in the clock's system zone and "DTSTAMP" now
    // in UTC. Its dates are read in the clock's system zone.
    static ToDoItemRecord newItem(const QString& summary, const tovana::Clock& clock);

    const ICalComponent& component() const { return m_component; }
    ICalComponent& component() { return m_component; }
    const std::shared_ptr<const ICalTimeZones>& zones() const { return m_zones; }

    bool contains(QStringView key) const { return m_component.contains(key); }
    const ICalProperty* property(QStringView key) const { return m_component.property(key); }

    // The text after the name and its first separator, parameters included
    // ("TZID=Europe/Paris:20240301T090000", "VALUE=URI:https://..."), or an
    // empty text.
    QString value(QStringView key) const;
    // A TEXT value for showing and editing: without parameters, escapes
    // undone (line breaks as LF).
    QString text(QStringView key) const;
    // Stores text as a TEXT value, escaped; the property keeps its
    // parameters ("SUMMARY;LANGUAGE=en:...").
    void setText(const QString& key, const QString& text);
    // Stores a value as it goes into the file, with these parameters.
    void setValue(const QString& key, const QString& parameters, const QString& value);
    void remove(QStringView key) { m_component.remove(key); }

    // Marks the item done at that instant ("COMPLETED", in UTC), or not done
    // (no "COMPLETED") for none.
    void setCompleted(const std::optional<QDateTime>& when);

    // The value as a whole number, fallback when missing or not a number.
    int integer(QStringView key, int fallback = 0) const;
    // The value as an instant (see ICalDate), in the zones of the item's
    // file; invalid when missing or unreadable.
    QDateTime date(QStringView key) const;
    // The address of "URL" (see ICalDate::urlStrFromVCALENDAR); empty when missing.
    QString address() const;

    // The item's alarm: its last VALARM, or null.
    const ICalComponent* alarm() const { return m_component.component(u"VALARM"); }

    // Records are equal when their properties and components are.
    bool operator==(const ToDoItemRecord& other) const { return m_component == other.m_component; }

private:
    ICalComponent m_component;
    std::shared_ptr<const ICalTimeZones> m_zones;
};
