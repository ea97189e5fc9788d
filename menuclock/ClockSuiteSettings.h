#pragma once

#include "TovanaPrefs.h"

#include "settings/SettingsDomain.h"

#include <QString>

// How the clock extra reads the suite's settings domain, and the strings
// table its texts come from. (The main application's readers, which also
// take texts, are shared/SuiteSettings.h.)
namespace SuiteSettings {

inline const QString stringsTable = QStringLiteral("LocalizableMETovana2");

inline tovana::SettingsDomain& suiteDomain()
{
    return tovana::SettingsDomain::named(appTovanaPrefs);
}

// An integer setting; only an absent key (or one of no numeric kind) takes the
// default, so a stored 0 stays 0.
inline int integerSetting(const tovana::SettingsDomain& domain, const QString& key, int fallback)
{
    if (const auto value = domain.integer(key))
        return int(*value);
    if (const auto value = domain.real(key))
        return int(*value);
    return fallback;
}

// A switch stored as a boolean, or as a number by older writers.
inline bool switchSetting(const tovana::SettingsDomain& domain, const QString& key)
{
    if (const auto value = domain.boolean(key))
        return *value;
    if (const auto value = domain.integer(key))
        return *value != 0;
    return false;
}

} // namespace SuiteSettings
