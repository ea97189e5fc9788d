#pragma once

// Printers so that failed expectations show Qt values as text.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <iosfwd>

void PrintTo(const QString& value, std::ostream* os);
void PrintTo(const QByteArray& value, std::ostream* os);
void PrintTo(const QDateTime& value, std::ostream* os);
void PrintTo(const QVariant& value, std::ostream* os);

// A UTC instant, for tests that name times directly.
QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0);
// A UTC instant from ISO 8601 text ("2024-03-31T01:00:00Z"); an offset in the
// text is honoured and the result converted to UTC.
QDateTime utc(const char* iso);
