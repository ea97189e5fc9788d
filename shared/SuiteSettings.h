#pragma once

#include <QString>

#include <functional>

class QObject;

namespace tovana {
class Clock;
class SettingsDomain;
} // namespace tovana

// How the main application and its windows read the values other programs
// and panes write into the suite's settings, which do not always keep to one
// type, and how they write them before they tell others.
namespace SuiteSettings {

// An integer: an integer as it is, a real cut towards zero, a boolean as 0 or
// 1, a text by its leading decimal number (C locale). 0 when the key is
// absent or holds anything else.
qint64 integerForKey(const tovana::SettingsDomain& domain, const QString& key);

// A yes or no: a boolean as it is, a number when it is not 0, a text that
// says "YES", "true" or a non-zero number (case ignored). false otherwise.
bool boolForKey(const tovana::SettingsDomain& domain, const QString& key);

// Synchronises domain and then runs done, unless context is gone. When
// another process holds the domain's lock, it tries again on clock every
// 250 ms for up to 2 s, and then goes on with the changes still waiting to be
// written (logged): done always runs, at the latest then, and never before
// this returns. Main thread only.
void synchroniseThen(tovana::SettingsDomain& domain, tovana::Clock& clock, QObject* context,
                     std::function<void()> done);

} // namespace SuiteSettings
