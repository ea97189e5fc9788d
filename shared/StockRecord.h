#pragma once

#include <QString>
#include <QVariantMap>

// One entry of the user's stock portfolio: a property-list dictionary of
// texts under numbered column keys, and a "checked" flag. The quote service
// writes columns 1 to 9, the portfolio editor the symbol, the company name
// and columns 11 and 12 (and any other column it shows, carried unchanged).
using StockRecord = QVariantMap;

namespace StockKey {
inline const QString Symbol = QStringLiteral("1");     // as the user typed it
inline const QString LastPrice = QStringLiteral("2");
inline const QString Change = QStringLiteral("3");     // with a leading "-" when down
inline const QString Open = QStringLiteral("4");
inline const QString High = QStringLiteral("5");
inline const QString Low = QStringLiteral("6");
inline const QString Volume = QStringLiteral("7");
inline const QString Date = QStringLiteral("8");       // of the last trade
inline const QString Time = QStringLiteral("9");       // of the last trade
inline const QString CompanyName = QStringLiteral("10");
inline const QString checked = QStringLiteral("checked"); // boolean: quoted and shown in the menu
} // namespace StockKey

// The columns a quote reply brings: 1 to 9.
constexpr int firstQuoteColumn = 1;
constexpr int lastQuoteColumn = 9;

// Whether the record is checked: only the boolean true counts (a number 1 does not).
inline bool stockChecked(const StockRecord& record)
{
    const QVariant value = record.value(StockKey::checked);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The text under key; empty when there is none or it is not a text.
inline QString stockText(const StockRecord& record, const QString& key)
{
    const QVariant value = record.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}
