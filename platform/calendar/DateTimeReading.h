#pragma once

#include "core/Result.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTimeZone>

namespace tovana {

// Reads a date and a time of day that the user typed in free text, in the
// user's locale, as the alarms pane takes them. The time is required; the
// date is optional and may stand before or after it. White space at either
// end is ignored, and so is case.
//
// Times:
//   15:30, 7:05, 15:30:45              the 24-hour clock (0 to 23)
//   3:30 PM, 3:30pm, 03:05:00PM, 3 pm   the 12-hour clock (1 to 12), with the
//                                      locale's AM or PM text, or "am"/"pm",
//                                      "a.m."/"p.m.", with or without a space
//   noon, midnight
// Dates:
//   (none)                             the day of `now` in zone
//   today, tomorrow
//   2026-06-30                         ISO 8601
//   the locale's short date            in its order of day, month and year:
//                                      6/30/26 or 6/30/2026 (en_US), 30.06.2026
//                                      (de_DE); "/", "." or "-" between the
//                                      numbers; without the year, this year
//   30 June 2026, June 30, 2026, 30 Jun, the month by its full or short name
//   Jun 30, Tue 30 June                in the locale or in English, with an
//                                      optional weekday name (not checked);
//                                      without the year, this year
//   Two-digit years are 2000 to 2099.
//
// A day the month does not have (31 June, 30 February, 29 February outside a
// leap year), a time the clocks skip in zone, and anything else are refused
// with a reason. The moment is the wall-clock time in zone.
Result<QDateTime> readDateAndTime(QStringView text, const QDateTime& now, const QTimeZone& zone,
                                  const QLocale& locale = QLocale());

// The form the alarms pane writes a moment back in after reading it:
// "%I:%M:%S%p" ("03:05:00PM"), or "%H:%M:%S" when the locale has no AM and PM
// texts, in zone. readDateAndTime() always reads it back to the same time of
// day, in every locale.
QString timeOfDayText(const QDateTime& moment, const QTimeZone& zone, const QLocale& locale = QLocale());

} // namespace tovana
