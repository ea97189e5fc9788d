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
