/*
 * Reads the switcher's flags from two settings domains and writes them back to the suite's.
 * Reading goes through storedNumber() for the type and withEarlier() for the order of domains,
 * after which readSwitcherFlags() brings each value into the range the menu can follow. Storing
 * sets the values in the domain first and then synchronises, so a write that fails is only
 * reported.
 */
#include "SwitcherSettings.h"

#include "SwitcherLog.h"

#include "settings/SettingsDomain.h"

#include <optional>

using namespace Qt::StringLiterals;
using SwitcherLog::logLine;

namespace {

// Accepts whole and real numbers, cutting off a real's fraction, so 1.9 reads as 1. A value of
// another type is logged and, like an absent one, gives nothing.
std::optional<int> storedNumber(const tovana::SettingsDomain& domain, const QString& key)
{
    if (const std::optional<qint64> value = domain.integer(key))
        return int(*value);
    if (const std::optional<double> value = domain.real(key))
        return int(*value);
    if (domain.contains(key))
        logLine(u"%1 of %2 is not a number; its default is used"_s.arg(key, domain.name()));
    return std::nullopt;
}

int withEarlier(const tovana::SettingsDomain& suite, const tovana::SettingsDomain& earlier, const QString& key,
                int fallback)
{
    // A suite value that isn't a number counts as absent, so the earlier domain is still asked
    // before the fallback is used. A stored 0 is a value and ends the search.
    if (const std::optional<int> value = storedNumber(suite, key))
        return *value;
    return storedNumber(earlier, key).value_or(fallback);
}

int asSwitch(int value, const QString& key)
{
    // For example, 5 is logged and becomes 1, while 0 and 1 pass unchanged and without a log line.
    if (value != 0 && value != 1)
        logLine(u"%1 is %2; it is taken as 1 (shown)"_s.arg(key).arg(value));
    return value != 0 ? 1 : 0;
}

} // namespace

SwitcherFlags readSwitcherFlags(const tovana::SettingsDomain& suite, const tovana::SettingsDomain& earlier)
{
    SwitcherFlags flags;
    int mode = withEarlier(suite, earlier, u"VobFlag"_s, SwitcherDisplay::iconAndName);
    // Zero is handled before the check below so that it turns into icons and names without a log
    // line.
    if (mode == 0)
        mode = SwitcherDisplay::iconAndName;
    if (mode != SwitcherDisplay::iconAndName && mode != SwitcherDisplay::nameOnly && mode != SwitcherDisplay::iconOnly) {
        logLine(u"VobFlag %1 is no display mode; icons and names are shown"_s.arg(mode));
        mode = SwitcherDisplay::iconAndName;
    }
    flags.VobFlag = mode;
    flags.RecentFlag = asSwitch(withEarlier(suite, earlier, u"RecentFlag"_s, 1), u"RecentFlag"_s);
    flags.PrefsFlag = asSwitch(withEarlier(suite, earlier, u"PrefsFlag"_s, 1), u"PrefsFlag"_s);
    const int sort = storedNumber(suite, u"RecentSortFlag"_s).value_or(SwitcherRecentSort::byName);
    if (sort != SwitcherRecentSort::byName && sort != SwitcherRecentSort::byGroup)
        logLine(u"RecentSortFlag %1 is no sort order; recent applications are sorted by name"_s.arg(sort));
    flags.RecentSortFlag = sort == SwitcherRecentSort::byGroup ? sort : SwitcherRecentSort::byName;
    return flags;
}

void storeSwitcherFlag(tovana::SettingsDomain& suite, const QString& key, int value)
{
    // Cast so that the number is stored as a 32-bit one, the form used for all the switcher's
    // flags.
    suite.setValue(key, qint32(value));
    if (const tovana::Status written = suite.synchronise(); !written)
        SwitcherLog::debugLine(u"%1 waits to be written: %2"_s.arg(key, written.error()));
}

bool writeSwitcherPrefs(tovana::SettingsDomain& suite, const SwitcherFlags& flags, const QVariantMap& recentList)
{
    // The "upgraded" mark makes this block run once per domain. Later calls leave the three flags
    // alone, so a changed flag has to be stored through storeSwitcherFlag().
    if (!suite.contains(u"upgraded"_s)) {
        suite.setValue(u"upgraded"_s, qint32(2));
        suite.setValue(u"PrefsFlag"_s, qint32(flags.PrefsFlag));
        suite.setValue(u"RecentFlag"_s, qint32(flags.RecentFlag));
        suite.setValue(u"VobFlag"_s, qint32(flags.VobFlag));
    }
    suite.setValue(u"RecentList"_s, recentList);
    const tovana::Status written = suite.synchronise();
    if (!written)
        logLine(u"the switcher's settings wait to be written: %1"_s.arg(written.error()));
    return written.ok();
}
