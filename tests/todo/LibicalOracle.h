#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

// What libical makes of a calendar's to-do items, for comparing instants:
// per VTODO, by its UID, the instant (seconds since the epoch) of its
// DTSTART, DUE, COMPLETED and DTSTAMP, and of the date-time TRIGGER of its
// last alarm that has one ("VALARM/TRIGGER"). Floating times and dates are
// placed in localZone (an IANA name). A property libical cannot place (a
// zone it does not know, a value it cannot read) is left out, and so is a
// time with a zone and a "Z" both, which libical reads as UTC.
QHash<QString, QMap<QString, qint64>> libicalInstants(const QByteArray& utf8, const char* localZone);
