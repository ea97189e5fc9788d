/*
 * Turns location records into the strings of the world-clock menu: titles, tool tips and weather
 * links. The functions work from their arguments alone and keep no state between calls. Building
 * titles takes two passes: the first collects the place and time texts and measures the longest of
 * each, the second joins them into padded columns. The query made from a record is the text that
 * the weather address then escapes and embeds.
 */
#include "LocationItems.h"

#include "LocationRecord.h"
#include "MenuItemFlags.h"

#include "calendar/CalendarFormat.h"
#include "calendar/TimeZones.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QString LocationItems::noTimeText = u" NA      "_s;

namespace {

const QString separator = u", "_s;

// Pads to width + 1 characters, and returns longer text unchanged. The columns count on this: for
// "Rome" and "Paris" placeWidth is 6, so "Rome, " grows from 6 to 7 characters while "Paris, "
// already has 7, and the times start at the same character in both titles.
QString padded(QString text, qsizetype width)
{
    while (text.size() <= width)
        text += u' ';
    return text;
}

} // namespace

QString LocationItems::placeText(const QVariantList& record, int itemFlags)
{
    QString place = LocationRecord::text(record, LocationRecord::City);
    if (!(itemFlags & MenuItemFlags::CountryInToolTip)) {
        if (!place.isEmpty())
            place += separator;
        place += LocationRecord::text(record, LocationRecord::Country);
    }
    return place;
}

QString LocationItems::timeText(const QVariantList& record, const QDateTime& instant, const QString& format,
                                const QLocale& locale)
{
    // Tested before the zone lookup, so a record marked as having no time shows none even when its
    // zone name is a known one.
    if (LocationRecord::offsetHours(record) == LocationRecord::noTimeOffset)
        return noTimeText;
    const tovana::Result<QTimeZone> zone =
        tovana::TimeZones::zoneNamed(LocationRecord::text(record, LocationRecord::ZoneName));
    if (!zone)
        return noTimeText;
    const QString withAbbreviation = tovana::CalendarFormat::withZoneAbbreviation(
        format, tovana::TimeZones::abbreviation(*zone, instant), tovana::CalendarFormat::Occurrence::First);
    return tovana::CalendarFormat::describeInstant(instant, *zone, withAbbreviation, locale);
}

QStringList LocationItems::titles(const QList<QVariantList>& shown, int itemFlags, const QDateTime& instant,
                                  const QString& format, const QLocale& locale)
{
    const bool times = itemFlags & MenuItemFlags::LocalTimes;
    QStringList places;
    QStringList timeTexts;
    qsizetype placeWidth = 0;
    qsizetype timeWidth = 0;
    for (const QVariantList& record : shown) {
        places << placeText(record, itemFlags);
        placeWidth = std::max(placeWidth, places.last().size() + 1);
        if (times) {
            timeTexts << timeText(record, instant, format, locale);
            timeWidth = std::max(timeWidth, timeTexts.last().size() + 1);
        }
    }
    QStringList result;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QString title;
        // The place column wins if both column bits are set; with times wanted but neither bit
        // set, the title is the place alone. timeTexts is filled only when times is true, so it
        // must not be indexed without that test.
        if (times && (itemFlags & MenuItemFlags::PlaceColumnFirst))
            title = padded(places[i] + separator, placeWidth) + timeTexts[i];
        else if (times && (itemFlags & MenuItemFlags::TimeColumnFirst))
            title = padded(timeTexts[i] + u' ', timeWidth) + places[i];
        else
            title = places[i];
        const QString note = LocationRecord::text(shown[i], LocationRecord::Note);
        if ((itemFlags & MenuItemFlags::NoteAfterTitle) && !note.isEmpty())
            title += separator + note;
        result << title;
    }
    return result;
}

QString LocationItems::toolTip(const QVariantList& record, int itemFlags)
{
    QString tip = LocationRecord::text(record, LocationRecord::State);
    // The separator goes in front of a part only once tip has text, so the tip of a record without
    // a state begins directly with its country or zone name.
    const auto append = [&tip](const QString& part) {
        if (!tip.isEmpty())
            tip += separator;
        tip += part;
    };
    if (itemFlags & MenuItemFlags::CountryInToolTip)
        append(LocationRecord::text(record, LocationRecord::Country));
    append(LocationRecord::text(record, LocationRecord::ZoneName));
    const QString note = LocationRecord::text(record, LocationRecord::Note);
    if (!(itemFlags & MenuItemFlags::NoteAfterTitle) && !note.isEmpty())
        tip += separator + note;
    return tip;
}

QString LocationItems::weatherQuery(const QVariantList& record)
{
    QString query = LocationRecord::text(record, LocationRecord::City);
    const QString country = LocationRecord::text(record, LocationRecord::Country);
    // The comparison is exact, so another spelling of the country gets the country itself as the
    // second part.
    const QString second = country == u"USA" ? LocationRecord::text(record, LocationRecord::State) : country;
    if (!second.isEmpty())
        query += u',' + second;
    return query;
}

QUrl LocationItems::weatherAddress(const QString& base, const QString& query)
{
    if (query.isEmpty())
        return {};
    // A bare host name parses as a relative address without a scheme, so the scheme test below
    // turns it away.
    const QUrl site(base.trimmed(), QUrl::StrictMode);
    const QString scheme = site.scheme().toLower();
    if (!site.isValid() || (scheme != u"https" && scheme != u"http") || site.host().isEmpty())
        return {};
    // Everything but the unreserved characters and the comma is escaped, so
    // "&", "#", "+" and "?" in a name stay part of the one value.
    const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(query, ","));
    // A port given in base is kept as part of the authority. The query goes in twice, already
    // escaped: "São Paulo,Brazil" becomes "S%C3%A3o%20Paulo,Brazil".
    const QString address = scheme + u"://"_s + site.authority(QUrl::FullyEncoded) + u"/search/search?where="_s
                            + escaped + u"&what=WeatherLocalUndeclared&lswe="_s + escaped
                            + u"&lswa=WeatherLocalUndeclared"_s;
    return QUrl(address, QUrl::StrictMode);
}
