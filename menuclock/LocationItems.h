#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

// The texts of the clock menu's world-clock items, from the location records
// (see LocationRecord) and the layout bits of MenuItemFlags. Nothing here
// draws or touches a menu.
class LocationItems {
public:
    // What a location without a time (or with a zone the system's database
    // does not know) shows as its time.
    static const QString noTimeText;

    // The city, then ", " and the country unless the country goes into the
    // tool tip (a record without a city shows its country alone).
    static QString placeText(const QVariantList& record, int itemFlags);
    // The local time at instant in the record's zone, in format (its first
    // "%Z" becomes the zone's abbreviation); noTimeText for an offset of -100
    // or an unknown zone name.
    static QString timeText(const QVariantList& record, const QDateTime& instant, const QString& format,
                            const QLocale& locale = QLocale());
    // The titles of the records shown in the menu, in list order, laid out in
    // padded columns as the layout bits ask.
    static QStringList titles(const QList<QVariantList>& shown, int itemFlags, const QDateTime& instant,
                              const QString& format, const QLocale& locale = QLocale());
    // State, country (when it goes there), zone name and note (when it does
    // not follow the title), joined by ", ".
    static QString toolTip(const QVariantList& record, int itemFlags);
    // "city,state" for the USA, "city,country" elsewhere, the city alone when
    // that part is empty.
    static QString weatherQuery(const QVariantList& record);
    // The weather search on the site whose scheme and host base names (http
    // or https; any path is ignored), with the query escaped as a query
    // component over UTF-8. Invalid when the query is empty or base is no
    // such site.
    static QUrl weatherAddress(const QString& base, const QString& query);
};
