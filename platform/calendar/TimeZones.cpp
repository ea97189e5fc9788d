#include "calendar/TimeZones.h"

#include "storage/StoredFile.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

constexpr qint64 msecsPerDay = 86'400'000;
constexpr qsizetype longestZoneName = 128;

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'_' || u == u'+' || u == u'-';
}

// The spelling of a zone id. No ".", so no "." or ".." component; no empty
// component, so no leading, trailing or doubled "/"; no component that starts
// with "-", which tools would take for an option.
bool isZoneIdSpelling(QStringView name)
{
    if (name.isEmpty() || name.size() > longestZoneName)
        return false;
    qsizetype componentStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'/') {
            if (i == componentStart)
                return false;
            componentStart = i + 1;
        } else if (!isNameCharacter(c) || (i == componentStart && c == u'-')) {
            return false;
        }
    }
    return componentStart < name.size();
}

// Entries of the database folder that are not zones of their own: whole
// copies of the database, the link to the system's zone and a placeholder.
bool isExcludedFolder(QStringView component)
{
    return component == u"posix" || component == u"right";
}

bool isExcludedName(QStringView name)
{
    const qsizetype slash = name.indexOf(u'/');
    const QStringView first = slash < 0 ? name : name.left(slash);
    return isExcludedFolder(first) || name == u"localtime" || name == u"posixrules"
        || name == u"Factory";
}

bool isZoneFile(const QString& path)
{
    const Result<QByteArray> head = StoredFile::readHead(path, 4);
    return head && *head == "TZif";
}

QTimeZone effective(const QTimeZone& zone)
{
    return zone.isValid() ? zone : QTimeZone::utc();
}

QDateTime utcAt(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

QString gmtText(int offsetSeconds)
{
    if (offsetSeconds == 0)
        return u"GMT"_s;
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    QString text = u"GMT"_s + (offsetSeconds < 0 ? u'-' : u'+') + QString::number(magnitude / 3600);
    const int minutes = magnitude % 3600 / 60;
    if (minutes != 0)
        text += u':' + QString::number(minutes).rightJustified(2, u'0');
    return text;
}

bool isNumberOnly(const QString& abbreviation)
{
    if (abbreviation.isEmpty())
        return true;
    qsizetype i = (abbreviation[0] == u'+' || abbreviation[0] == u'-') ? 1 : 0;
    if (i == abbreviation.size())
        return false;
    for (; i < abbreviation.size(); ++i) {
        if (!abbreviation[i].isDigit())
            return false;
    }
    return true;
}

enum class InGap { ShiftByGap, AtChange };

// Finds the instant at which the zone's wall clock shows date and time. The
// offsets a day either side are the only candidates, since no zone changes
// its offset twice within two days; a candidate is right when the offset in
// force at it is the one it was made with.
QDateTime resolveWallTime(QDate date, QTime time, const QTimeZone& zone, InGap inGap)
{
    if (!date.isValid() || !time.isValid())
        return {};
    const QTimeZone z = effective(zone);
    const qint64 wall = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    const int before = z.offsetFromUtc(utcAt(wall - msecsPerDay));
    const int after = z.offsetFromUtc(utcAt(wall + msecsPerDay));
    const qint64 withBefore = wall - qint64(before) * 1000;
    const qint64 withAfter = wall - qint64(after) * 1000;
    const bool beforeFits = z.offsetFromUtc(utcAt(withBefore)) == before;
    const bool afterFits = z.offsetFromUtc(utcAt(withAfter)) == after;

    // In a gap neither fits, and the offset from before the change lands as
    // far past the change as the wall time was past its start: 02:30 becomes
    // 03:30.
    qint64 chosen = withBefore;
    if (beforeFits && afterFits)
        chosen = std::min(withBefore, withAfter);
    else if (afterFits)
        chosen = withAfter;
    else if (!beforeFits && inGap == InGap::AtChange) {
        // The clock jumps over the wall time between the two candidates.
        const QTimeZone::OffsetData change = z.nextTransition(utcAt(withAfter));
        if (change.atUtc.isValid() && change.atUtc.toMSecsSinceEpoch() <= withBefore)
            chosen = change.atUtc.toMSecsSinceEpoch();
    }
    return QDateTime::fromMSecsSinceEpoch(chosen, z);
}

} // namespace

QString TimeZones::databaseDir()
{
    return u"/usr/share/zoneinfo"_s;
}

bool TimeZones::isKnownZoneName(QStringView name)
{
    if (!isZoneIdSpelling(name) || isExcludedName(name))
        return false;
    // Qt's own list covers the zones of zone.tab and the fixed offsets; the
    // database also holds links (US/Eastern, Etc/GMT+5, CET) that it leaves out.
    return QTimeZone::isTimeZoneIdAvailable(name.toUtf8())
        || isZoneFile(databaseDir() + u'/' + name.toString());
}

Result<QTimeZone> TimeZones::zoneNamed(QStringView name)
{
    if (!isKnownZoneName(name))
        return Result<QTimeZone>::failure(u"not a known time zone: \"%1\""_s.arg(name.left(longestZoneName)));
    QTimeZone zone(name.toUtf8());
    if (!zone.isValid())
        return Result<QTimeZone>::failure(u"time zone \"%1\" could not be read"_s.arg(name));
    return zone;
}

QTimeZone TimeZones::systemZone()
{
    return QTimeZone::systemTimeZone();
}

QString TimeZones::abbreviation(const QTimeZone& zone, const QDateTime& instant)
{
    if (!instant.isValid())
        return {};
    const QTimeZone z = effective(zone);
    const QString text = z.abbreviation(instant);
    return isNumberOnly(text) ? gmtText(z.offsetFromUtc(instant)) : text;
}

int TimeZones::offsetSeconds(const QTimeZone& zone, const QDateTime& instant)
{
    return instant.isValid() ? effective(zone).offsetFromUtc(instant) : 0;
}

bool TimeZones::isDaylightTime(const QTimeZone& zone, const QDateTime& instant)
{
    return instant.isValid() && effective(zone).isDaylightTime(instant);
}

QDate TimeZones::localDate(const QDateTime& instant, const QTimeZone& zone)
{
    return instant.toTimeZone(effective(zone)).date();
}

QDateTime TimeZones::atLocalTime(QDate date, QTime time, const QTimeZone& zone)
{
    return resolveWallTime(date, time, zone, InGap::ShiftByGap);
}

QDateTime TimeZones::addDays(const QDateTime& instant, int days, const QTimeZone& zone)
{
    const QDateTime local = instant.toTimeZone(effective(zone));
    if (days == 0 || !local.isValid())
        return local;
    return atLocalTime(local.date().addDays(days), local.time(), zone);
}

QDateTime TimeZones::addMonths(const QDateTime& instant, int months, const QTimeZone& zone)
{
    const QDateTime local = instant.toTimeZone(effective(zone));
    if (months == 0 || !local.isValid())
        return local;
    return atLocalTime(local.date().addMonths(months), local.time(), zone);
}

QDateTime TimeZones::startOfDay(const QDateTime& instant, const QTimeZone& zone)
{
    if (!instant.isValid())
        return {};
    return resolveWallTime(localDate(instant, zone), QTime(0, 0), zone, InGap::AtChange);
}

QDateTime TimeZones::nextMidnight(const QDateTime& instant, const QTimeZone& zone)
{
    if (!instant.isValid())
        return {};
    return resolveWallTime(localDate(instant, zone).addDays(1), QTime(0, 0), zone, InGap::AtChange);
}

QStringList TimeZones::categories(const QString& databaseFolder)
{
    QStringList names;
    const QStringList folders = QDir(databaseFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders) {
        if (isZoneIdSpelling(folder) && !isExcludedFolder(folder))
            names.append(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QStringList TimeZones::zonesInCategory(QStringView category, const QString& databaseFolder)
{
    if (!isZoneIdSpelling(category) || category.contains(u'/') || isExcludedFolder(category))
        return {};
    const QString root = databaseFolder + u'/' + category.toString();
    const QDir rootDir(root);
    QStringList names;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = rootDir.relativeFilePath(path);
        if (isZoneIdSpelling(name) && isZoneFile(path))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tovana
