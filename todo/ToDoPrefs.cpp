#include "ToDoPrefs.h"

#include "ToDoLog.h"

#include "settings/SettingsDomain.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A number stored as an integer or a real (which another writer may have
// made of it); anything else gives the fallback.
int numberOr(const tovana::SettingsDomain& suite, const QString& key, int fallback)
{
    if (const std::optional<qint64> n = suite.integer(key))
        return int(*n);
    if (const std::optional<double> x = suite.real(key); x && std::isfinite(*x) && std::abs(*x) < 1e9)
        return int(*x);
    return fallback;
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
    default: return u"Ladybug"_s;
    }
}

QString ToDoIcons::resourceName(int index)
{
    static const QString names[count] = {u"PushPin1"_s,     u"PushPin2"_s, u"PencelPin"_s,
                                         u"PushPinAlarm"_s, u"calendar"_s, u"Papers"_s};
    return index >= 0 && index < count ? names[index] : QString();
}
