#pragma once

#include <QString>

// Packed settings texts: several numbers kept in one settings value, written
// with a printf format and read back with the matching scanf format
// ("[%f] [%f] [%f] [%f]", "Size: %3.3f Trait:%d Weight:%d", "%d %d %d").
//
// Both directions always use the C locale, whatever the user's locale is, so
// a file written under de_DE reads back the same under en_US and the other
// way round. The format is always one of the suite's own literals, never user
// text; the attribute lets the compiler check the arguments against it.
namespace tovana {

QString formatPacked(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Scans text with a scanf format and returns how many fields were assigned
// (0 for an empty or non-matching text, never EOF). Fields that were not
// reached keep the values their variables had before the call.
int scanPacked(const QString& text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

} // namespace tovana
