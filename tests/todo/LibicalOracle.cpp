/*
 * Reads a calendar with libical and reduces each to-do to a map from property name to epoch
 * seconds. libicalInstants owns the parsed tree and walks its to-dos and their alarms, while
 * instant turns one property into seconds or into nothing, and nothing leaves the key out. Input
 * that gives no component tree gives an empty result.
 */
#include "LibicalOracle.h"

#include <libical/ical.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The root owns the whole tree; to-dos, alarms and properties are borrowed from it and must not
// outlive it.
struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

std::optional<qint64> instant(icalproperty* p, icalcomponent* owner, icaltimezone* local)
{
    if (!p || !icalproperty_get_value(p))
        return std::nullopt;
    const icaltimetype t = icalproperty_get_datetime_with_component(p, owner);
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return std::nullopt;
    const bool hasTzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) != nullptr;
    // Without this, a TZID that libical has no zone for would fall through to local below and give
    // a plausible but wrong instant.
    if (hasTzid && (!t.zone || icaltime_is_utc(t)))
        return std::nullopt;
    // With Europe/Berlin as local, 20240305T090000Z stays 09:00 UTC, while the same time without Z
    // becomes 08:00 UTC.
    icaltimezone* zone = icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : t.zone ? const_cast<icaltimezone*>(t.zone) : local;
    return icaltime_as_timet_with_zone(t, zone);
}

} // namespace

QHash<QString, QMap<QString, qint64>> libicalInstants(const QByteArray& utf8, const char* localZone)
{
    QHash<QString, QMap<QString, qint64>> result;
    std::unique_ptr<icalcomponent, ComponentDeleter> root(icalparser_parse_string(utf8.constData()));
    if (!root)
        return result;
    icaltimezone* local = icaltimezone_get_builtin_timezone(localZone);
    icalcomponent* calendar = root.get();
    const struct {
        icalproperty_kind kind;
        const char* name;
    } kinds[] = {{ICAL_DTSTART_PROPERTY, "DTSTART"}, {ICAL_DUE_PROPERTY, "DUE"},
                 {ICAL_COMPLETED_PROPERTY, "COMPLETED"}, {ICAL_DTSTAMP_PROPERTY, "DTSTAMP"}};
    for (icalcomponent* todo = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); todo;
         todo = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT)) {
        QMap<QString, qint64> instants;
        for (const auto& k : kinds)
            if (const std::optional<qint64> at = instant(icalcomponent_get_first_property(todo, k.kind), todo, local))
                instants.insert(QString::fromLatin1(k.name), *at);
        for (icalcomponent* alarm = icalcomponent_get_first_component(todo, ICAL_VALARM_COMPONENT); alarm;
             alarm = icalcomponent_get_next_component(todo, ICAL_VALARM_COMPONENT)) {
            icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            if (!trigger || !icalproperty_get_value(trigger))
                continue;
            const icaltriggertype t = icalproperty_get_trigger(trigger);
            // A trigger given as a duration leaves the time null and is skipped.
            if (!icaltime_is_null_time(t.time))
                instants.insert(u"VALARM/TRIGGER"_s,
                                icaltime_as_timet_with_zone(t.time, icaltime_is_utc(t.time)
                                                                        ? icaltimezone_get_utc_timezone()
                                                                        : local));
        }
        // A to-do without a UID is dropped, and a repeated UID keeps the last one read.
        if (const char* uid = icalcomponent_get_uid(todo))
            result.insert(QString::fromUtf8(uid), instants);
    }
    return result;
}
