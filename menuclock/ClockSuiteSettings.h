#pragma once

#include "SuiteSettings.h"
#include "TovanaPrefs.h"

#include "settings/SettingsDomain.h"

#include <QString>

// How the clock extra reads the suite's settings domain, and the strings
// table its texts come from. The readers are the main application's, with a
// default of the clock's own for an integer.
namespace SuiteSettings {

inline const QString stringsTable = QStringLiteral("LocalizableMETovana2");

inline tovana::SettingsDomain& suiteDomain()
{
    return tovana::SettingsDomain::named(appTovanaPrefs);
}

// An integer setting, read as the main application reads it (numbers of any
// kind, booleans and texts that begin with a number); only a key that is
// absent or holds no such value takes the default, so a stored 0 stays 0.
inline int integerSetting(const tovana::SettingsDomain& domain, const QString& key, int fallback)
{
    return int(AppPrefInteger(key, domain).value_or(fallback));
}

// A switch, read as the main application reads it: a boolean, a number, or a
// text such as "YES" or "true" that older writers left.
inline bool switchSetting(const tovana::SettingsDomain& domain, const QString& key)
{
    return boolForKey(domain, key);
}

} // namespace SuiteSettings
