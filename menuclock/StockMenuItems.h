#pragma once

#include "StockRecord.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

class QLocale;
class QTimeZone;

// How one checked stock shows in the clock's Option menu: an image with the
// symbol and the last price in the item colour and the change in the up or
// down colour, all on the bottom line, every image of the same size so the
// columns line up, and a text after it (a quote column the user chose, or
// nothing). Pure functions; sizes are in points of the stock font.
namespace StockMenuItems {

struct Style {
    QFont font;
    QColor itemColour;
    QColor upColour;
    QColor downColour;
    double devicePixelRatio = 1.0;
};

// The widest symbol, price and change of the stocks measured, and the line
// height of the font.
struct Columns {
    int symbol = 0;
    int price = 0;
    int change = 0;
    int height = 0;
    // The images' size: the three widths plus 12, one line high.
    QSize imageSize() const { return {symbol + price + change + 12, height}; }
};

// The change as it shows: "N/A" for exactly "0".
QString changeText(const StockRecord& record);
// Whether the change is drawn in the down colour: it starts with "-".
bool isFalling(const StockRecord& record);

// The checked records, in portfolio order.
QList<StockRecord> checkedStocks(const QList<StockRecord>& portfolio);
Columns measure(const QList<StockRecord>& stocks, const QFont& font);
// The image of record (transparent where nothing is drawn): the symbol from
// x = 1, the price ending at 1 + symbol + 6 + price, the change ending at
// 1 + the three widths + 9.
QImage image(const StockRecord& record, const Columns& columns, const Style& style);

// The item's text: the record's value under the column valueColumn ("7" for
// 7), or nothing when valueColumn is 0.
QString itemText(const StockRecord& record, int valueColumn);
// What a screen reader says of the item: symbol, price and change.
QString spokenText(const StockRecord& record);

// The refresh item's title: title ("Refresh @ %@" in the extra's strings)
// with the timer's next fire date in place of "%@", as "%a %d %b - %H:%M" in
// zone with the locale's names.
QString refreshTitle(const QString& title, const QDateTime& next, const QTimeZone& zone, const QLocale& locale);

} // namespace StockMenuItems
