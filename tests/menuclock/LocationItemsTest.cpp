/*
 * Checks the texts made from a location record: the menu title, the local time, the tool tip and
 * the address of a weather search. The functions get the record, the layout bits, the instant and
 * the locale passed in, so the tests need no menu, settings or running clock. Most are tables of
 * cases that share one fixed instant, with the expected text written out to the last space,
 * because the spaces are what aligns the columns.
 */
#include "LocationItems.h"
#include "MenuItemFlags.h"

#include "TestSupport.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Note, city, state, country, zone and offset fill the first six places in this order. An empty
// text stands for a part the place does not have.
QVariantList location(const QString& note, const QString& city, const QString& state, const QString& country,
                      const QString& zone, double offset = 0.0)
{
    return {note, city, state, country, zone, offset, QString(), QString(), QString(), QString(), true, false};
}

// A January day, so northern zones are on winter time: noon is 13:00 in Paris and 17:45 in
// Kathmandu.
const QDateTime noonUtc = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
const QLocale cLocale = QLocale::c();

// The bits add up: 0x80 asks for times, 0x10 puts them first, 0x20 puts the place first, 0x40 adds
// the note and 0x100 takes the country out. So 0xD0 is times, time first and note. With 0x80 but
// neither order bit no time appears. In place-first titles the shorter place is padded: "Paris,
// France," has 14 characters and gets four spaces, "Kathmandu, Nepal," has 17 and gets one, and
// both times start after 18.
TEST(LocationItems, LaysOutTitlesAsTheLayoutBitsAsk)
{
    const QList<QVariantList> shown = {
        location(u"Home"_s, u"Paris"_s, QString(), u"France"_s, u"Europe/Paris"_s),
        location(QString(), u"Kathmandu"_s, QString(), u"Nepal"_s, u"Asia/Kathmandu"_s),
    };
    const struct {
        const char* name;
        int flags;
        QStringList titles;
    } cases[] = {
        {"place alone", 0, {u"Paris, France"_s, u"Kathmandu, Nepal"_s}},
        {"note after the title", 0x40, {u"Paris, France, Home"_s, u"Kathmandu, Nepal"_s}},
        {"times without a column order", 0x80, {u"Paris, France"_s, u"Kathmandu, Nepal"_s}},
        {"time first", 0x90, {u"13:00  Paris, France"_s, u"17:45  Kathmandu, Nepal"_s}},
        {"time first with notes", 0xD0, {u"13:00  Paris, France, Home"_s, u"17:45  Kathmandu, Nepal"_s}},
        {"place first, aligned", 0xA0, {u"Paris, France,    13:00"_s, u"Kathmandu, Nepal, 17:45"_s}},
        {"place first with notes", 0xE0, {u"Paris, France,    13:00, Home"_s, u"Kathmandu, Nepal, 17:45"_s}},
        {"country in the tool tip", 0x1A0, {u"Paris,     13:00"_s, u"Kathmandu, 17:45"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocationItems::titles(shown, c.flags, noonUtc, u"%H:%M"_s, cLocale), c.titles);
    }
}

// No comma is left over from the missing city. Once the country moves to the tool tip too, the
// title has nothing to show and is empty.
TEST(LocationItems, APlaceWithoutACityShowsItsCountryAlone)
{
    const QVariantList record = location(QString(), QString(), QString(), u"Iceland"_s, u"Atlantic/Reykjavik"_s);
    EXPECT_EQ(LocationItems::placeText(record, 0), u"Iceland");
    EXPECT_EQ(LocationItems::placeText(record, MenuItemFlags::CountryInToolTip), QString());
}

// The time follows the zone's rules and not the stored offset: New York keeps -5 in both cases,
// yet one minute after 01:59 EST it is 03:00 EDT. An offset of -100 means no time, even with a
// valid zone. A missing or unknown zone gives the same "NA" text.
TEST(LocationItems, ShowsTheLocalTimeOfTheRecordsZone)
{
    const auto at = [](const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); };
    const struct {
        const char* name;
        QString zone;
        double offset;
        QDateTime instant;
        QString time;
    } cases[] = {
        {"half-hour offset", u"Asia/Kolkata"_s, 5.5, noonUtc, u"17:30 IST"_s},
        {"quarter-hour offset", u"Asia/Kathmandu"_s, 5.75, noonUtc, u"17:45 GMT+5:45"_s},
        {"half hour in summer time", u"Australia/Adelaide"_s, 10.5, noonUtc, u"22:30 ACDT"_s},
        {"last minute before the spring change", u"America/New_York"_s, -5, at("2026-03-08T06:59:00Z"),
         u"01:59 EST"_s},
        {"first minute after it", u"America/New_York"_s, -5, at("2026-03-08T07:00:00Z"), u"03:00 EDT"_s},
        {"no time", u"Europe/Paris"_s, -100, noonUtc, u" NA      "_s},
        {"no time, stored as a real", u"Europe/Paris"_s, -100.0, noonUtc, u" NA      "_s},
        {"a zone the database does not know", u"Mars/Olympus_Mons"_s, 0, noonUtc, u" NA      "_s},
        {"a path instead of a zone", u"../../etc/passwd"_s, 0, noonUtc, u" NA      "_s},
        {"no zone at all", QString(), 0, noonUtc, u" NA      "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList record = location(QString(), u"X"_s, QString(), u"Y"_s, c.zone, c.offset);
        EXPECT_EQ(LocationItems::timeText(record, c.instant, u"%H:%M %Z"_s, cLocale), c.time);
    }
}

// The text for no time is nine characters wide, more than the five of "13:00". It sets the width
// of the column, so 13:00 is padded by four, and two more spaces part the column from the place.
TEST(LocationItems, TheTimeColumnCountsALocationWithoutATime)
{
    const QList<QVariantList> shown = {
        location(QString(), u"Paris"_s, QString(), u"France"_s, u"Europe/Paris"_s),
        location(QString(), u"Base"_s, QString(), u"Antarctica"_s, QString(), -100),
    };
    EXPECT_EQ(LocationItems::titles(shown, 0x90, noonUtc, u"%H:%M"_s, cLocale),
              (QStringList{u"13:00      Paris, France"_s, u" NA        Base, Antarctica"_s}));
}

// The parts come in a fixed order: state, country if 0x100 is set, zone, and the note unless 0x40
// has already put it in the title. An empty part is dropped along with its comma.
TEST(LocationItems, ToolTipsHoldWhatTheTitleLeavesOut)
{
    const QVariantList full = location(u"Office"_s, u"Portland"_s, u"OR"_s, u"USA"_s, u"America/Los_Angeles"_s);
    const QVariantList stateless = location(u"Office"_s, u"Lyon"_s, QString(), u"France"_s, u"Europe/Paris"_s);
    const struct {
        const char* name;
        QVariantList record;
        int flags;
        QString tip;
    } cases[] = {
        {"note in the tip", full, 0, u"OR, America/Los_Angeles, Office"_s},
        {"note in the title", full, 0x40, u"OR, America/Los_Angeles"_s},
        {"country too", full, 0x100, u"OR, USA, America/Los_Angeles, Office"_s},
        {"no state: the country first", stateless, 0x140, u"France, Europe/Paris"_s},
        {"no state: the zone first", stateless, 0x40, u"Europe/Paris"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocationItems::toolTip(c.record, c.flags), c.tip);
    }
}

// Places in the USA are searched by city and state, others by city and country, which is why Rhône
// does not appear for Lyon. The name goes into the address twice and must stay one value each
// time: a bare & would start a new item, # would cut off the rest as a fragment, and + can be read
// as a space.
TEST(LocationItems, TheWeatherSearchKeepsEachNameOneValue)
{
    const QString site = u"https://weather.example"_s;
    const struct {
        const char* name;
        QVariantList record;
        QString query;
        QString where; // as sent
    } cases[] = {
        {"USA: city and state", location({}, u"Portland"_s, u"OR"_s, u"USA"_s, {}), u"Portland,OR"_s,
         u"Portland,OR"_s},
        {"elsewhere: city and country", location({}, u"Lyon"_s, u"Rhône"_s, u"France"_s, {}), u"Lyon,France"_s,
         u"Lyon,France"_s},
        {"USA without a state", location({}, u"Boise"_s, {}, u"USA"_s, {}), u"Boise"_s, u"Boise"_s},
        {"accents over UTF-8", location({}, u"São Paulo"_s, {}, u"Brazil"_s, {}), u"São Paulo,Brazil"_s,
         u"S%C3%A3o%20Paulo,Brazil"_s},
        {"& and #", location({}, u"Tom & Jerry#2"_s, {}, u"X"_s, {}), u"Tom & Jerry#2,X"_s,
         u"Tom%20%26%20Jerry%232,X"_s},
        {"+ and ? and =", location({}, u"A+B?c=d"_s, {}, u"X"_s, {}), u"A+B?c=d,X"_s, u"A%2BB%3Fc%3Dd,X"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocationItems::weatherQuery(c.record), c.query);
        const QUrl address = LocationItems::weatherAddress(site, c.query);
        ASSERT_TRUE(address.isValid());
        EXPECT_EQ(address.toString(QUrl::FullyEncoded),
                  u"https://weather.example/search/search?where="_s + c.where
                      + u"&what=WeatherLocalUndeclared&lswe="_s + c.where + u"&lswa=WeatherLocalUndeclared"_s);
        const QUrlQuery query(address);
        // The items are where, what, lswe and lswa. A fifth would mean that a character of the
        // name had split its value.
        EXPECT_EQ(query.queryItems().size(), 4);
        EXPECT_FALSE(address.hasFragment());
        // Decoding has to give back the very text that went in, accents and signs included.
        EXPECT_EQ(query.queryItemValue(u"where"_s, QUrl::FullyDecoded), c.query);
    }
}

// Only the scheme, host and port of the setting are used; its path and query give way to the
// search's own, as the case with port 8080 shows. An http or https address with a host is
// accepted, and the other cases yield an invalid QUrl.
TEST(LocationItems, TheWeatherSiteIsAWebSchemeAndHostOnly)
{
    const struct {
        const char* name;
        QString site;
        QString start; // empty: refused
    } cases[] = {
        {"plain", u"https://weather.example"_s, u"https://weather.example/search/search?"_s},
        {"a path is ignored", u"http://weather.example:8080/other?x=1"_s,
         u"http://weather.example:8080/search/search?"_s},
        {"another scheme", u"file:///etc"_s, QString()},
        {"a script", u"javascript:alert(1)"_s, QString()},
        {"no host", u"https://"_s, QString()},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl address = LocationItems::weatherAddress(c.site, u"Lyon"_s);
        if (c.start.isEmpty())
            EXPECT_FALSE(address.isValid());
        else
            EXPECT_TRUE(address.toString(QUrl::FullyEncoded).startsWith(c.start));
    }
    // A good site is not enough: without anything to search for there is no address either.
    EXPECT_FALSE(LocationItems::weatherAddress(u"https://weather.example"_s, QString()).isValid());
}

} // namespace
