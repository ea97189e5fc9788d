/*
 * Turns stock records into the images and texts of the menu's stock items. checkedStocks picks the
 * records, measure finds the widest text of each column over them, and image draws one record
 * against those shared widths. The Columns must therefore come from the same records and font that
 * are drawn. Nothing is kept between calls.
 */
#include "StockMenuItems.h"

#include "calendar/CalendarFormat.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace StockMenuItems {

// Compares the text, not a number, so "0.00" shows as it is.
QString changeText(const StockRecord& record)
{
    const QString change = stockText(record, StockKey::Change);
    return change == u"0"_s ? u"N/A"_s : change;
}

// An empty change and "N/A" do not start with "-", so both take the up colour.
bool isFalling(const StockRecord& record) { return stockText(record, StockKey::Change).startsWith(u'-'); }

QList<StockRecord> checkedStocks(const QList<StockRecord>& portfolio)
{
    QList<StockRecord> checked;
    std::copy_if(portfolio.begin(), portfolio.end(), std::back_inserter(checked), stockChecked);
    return checked;
}

Columns measure(const QList<StockRecord>& stocks, const QFont& font)
{
    const QFontMetrics metrics(font);
    Columns columns;
    for (const StockRecord& record : stocks) {
        columns.symbol = std::max(columns.symbol, metrics.horizontalAdvance(stockText(record, StockKey::Symbol)));
        columns.price = std::max(columns.price, metrics.horizontalAdvance(stockText(record, StockKey::LastPrice)));
        // Measures changeText and not the raw value, since "N/A" is wider than the "0" it
        // replaces.
        columns.change = std::max(columns.change, metrics.horizontalAdvance(changeText(record)));
    }
    columns.height = metrics.height();
    return columns;
}

QImage image(const StockRecord& record, const Columns& columns, const Style& style)
{
    const QSize size = columns.imageSize();
    const double ratio = style.devicePixelRatio > 0 ? style.devicePixelRatio : 1.0;
    // The pixel size is rounded up so a fractional ratio cuts nothing off: 117 points at 1.5 give
    // 175.5, hence 176 pixels.
    QImage picture(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(style.font);
    const QFontMetrics metrics(style.font);
    const int baseline = size.height() - metrics.descent();
    const QString symbol = stockText(record, StockKey::Symbol);
    const QString price = stockText(record, StockKey::LastPrice);
    const QString change = changeText(record);

    painter.setPen(style.itemColour);
    painter.drawText(QPointF(1, baseline), symbol);
    // Numbers are right-aligned. With widths 30, 40 and 35 the price ends at 77 and the change at
    // 115, in an image 117 wide.
    const int priceEnd = 1 + columns.symbol + 6 + columns.price;
    painter.drawText(QPointF(priceEnd - metrics.horizontalAdvance(price), baseline), price);
    painter.setPen(isFalling(record) ? style.downColour : style.upColour);
    const int changeEnd = 1 + columns.symbol + columns.price + columns.change + 9;
    painter.drawText(QPointF(changeEnd - metrics.horizontalAdvance(change), baseline), change);
    return picture;
}

QString itemText(const StockRecord& record, int valueColumn)
{
    if (valueColumn <= 0)
        return {};
    return record.value(QString::number(valueColumn)).toString();
}

QString spokenText(const StockRecord& record)
{
    // simplified removes the double space that an empty field would leave.
    return QStringList{stockText(record, StockKey::Symbol), stockText(record, StockKey::LastPrice), changeText(record)}
        .join(u' ')
        .simplified();
}

QString refreshTitle(const QString& title, const QDateTime& next, const QTimeZone& zone, const QLocale& locale)
{
    QString text = title;
    return text.replace(u"%@"_s, tovana::CalendarFormat::describeInstant(next, zone, u"%a %d %b - %H:%M"_s, locale));
}

} // namespace StockMenuItems
