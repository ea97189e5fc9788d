#pragma once

#include <QLoggingCategory>
#include <QString>

// The alarm window application's log: the category "tovana.warnings". Plain
// lines are written whatever the debug level; debug lines only while the
// suite's debug level (myDebug) asks for them.
Q_DECLARE_LOGGING_CATEGORY(lcWarnings)

namespace warnings {

void logLine(const QString& line);
void debugLine(const QString& line, int minimumLevel = 1);

} // namespace warnings
