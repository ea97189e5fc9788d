/*
 * Moves the to-do options between a settings domain and plain integers, and turns stored choices
 * into picture names. Loading refreshes the domain, then takes each number through numberOr(), so
 * an unusable value becomes a default instead of an error. Writing sets the keys and then
 * synchronises, where a failure is only logged. The calendar picture has its own pair of
 * functions, and WritePrefs() leaves its key alone.
 */
#include "ToDoPrefs.h"

#include "ToDoLog.h"

#include "TovanaPrefs.h"

#include "settings/SettingsDomain.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A number, stored as whatever kind its writer chose (AppPrefInteger);
// anything else, and a number no int holds, gives the fallback.
int numberOr(const tovana::SettingsDomain& suite, const QString& key, int fallback)
{
    const std::optional<qint64> n = AppPrefInteger(key, suite);
    // The range is tested before narrowing, since 4294967297 would otherwise turn into 1 and pass
    // for a real setting.
    return n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max() ? int(*n) : fallback;
}

void synchronise(tovana::SettingsDomain& suite)
{
    if (const tovana::Status synced = suite.synchronise(); !synced)
        tovana::debugLine(lcToDo(), u"to do settings are written later: %1"_s.arg(synced.error()));
}

} // namespace

ToDoPrefs ToDoPrefs::loadPrefs(tovana::SettingsDomain& suite)
{
    suite.refresh();
    ToDoPrefs prefs;
    prefs.PrefsFlag = numberOr(suite, flagKey, defaultFlags);
    prefs.PrefsICON = numberOr(suite, iconKey, defaultIcon);
    prefs.sortType = numberOr(suite, sortKey, 0);
    return prefs;
}

void ToDoPrefs::WritePrefs(tovana::SettingsDomain& suite) const
{
    suite.setValue(flagKey, qint64(PrefsFlag));
    suite.setValue(iconKey, qint64(PrefsICON));
    suite.setValue(sortKey, qint64(sortType));
    synchronise(suite);
}

int ToDoPrefs::loadCalendarPicture(tovana::SettingsDomain& suite)
{
    suite.refresh();
    return numberOr(suite, calendarPictureKey, 0);
}

void ToDoPrefs::writeCalendarPicture(tovana::SettingsDomain& suite, int choice)
{
    suite.setValue(calendarPictureKey, qint64(choice));
    synchronise(suite);
}

QString ToDoCalendarPicture::resourceName(int choice)
{
    switch (choice) {
    case none: return {};
    case mint: return u"Solid Mint"_s;
    // The 0 that loadCalendarPicture() gives for a missing key ends up here.
    default: return u"Ladybug"_s;
    }
}

QString ToDoIcons::resourceName(int index)
{
    static const QString names[count] = {u"PushPin1"_s,     u"PushPin2"_s, u"PencelPin"_s,
                                         u"PushPinAlarm"_s, u"calendar"_s, u"Papers"_s};
    // loadPrefs() only ensures that the icon number fits an int, so a stored 6 or -1 can arrive
    // here.
    return index >= 0 && index < count ? names[index] : QString();
}
