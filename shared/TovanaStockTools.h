#pragma once

#include "StockRecord.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace tovana {
class Clock;
class DistributedNotificationCenter;
class SettingsDomain;
struct HttpReply;
} // namespace tovana

// A quote request: the address to fetch and the symbols it asks for, in the
// order asked (double quotes removed), which a reply must answer.
struct StockQuery {
    QUrl address;
    QStringList symbols;
    // The address as text, fully encoded.
    QString text() const { return address.toString(QUrl::FullyEncoded); }
};

// What both sides of the suite share about stocks: the clock extra shows the
// portfolio's quotes, the main application's editor edits it.
//
// The portfolio file is "~/Library/Application Support/Tovana Stocks" (no
// extension, through Paths), a property-list array of StockRecords in the
// user's order, read and replaced through StoredFile: a file that holds no
// list, or entries that are not records, is kept as
// "Tovana Stocks.damaged-<yyyyMMdd-HHmmss>" before a save replaces it.
//
// Quotes come from a CSV quote service (StockQuoteReply): one line per
// symbol asked, fields "sl1c1ohgvd1t1" (symbol, last price, change, open,
// high, low, volume, date, time). A reply counts only when it is a 2xx
// response that is no HTML page and whose every row is for a symbol that was
// asked; anything else is "nothing came back", so an error page never turns
// into quotes, symbols or company names.
//
// No instances. Main thread (or one thread at a time).
class TovanaStockTools {
public:
    TovanaStockTools() = delete;

    // The portfolio when nothing else gives one: 18 symbols, all checked.
    static const QStringList& defaultStockSymbols();

    // The file's path, with symbolic links resolved.
    static QString TovanaPathStockFile();

    // The records as stored, or none when there is no file (or a folder
    // stands in its place; neither is logged) or it cannot be read as a list
    // (logged). Entries that are not records are left out, with a log line.
    static std::optional<QList<StockRecord>> TovanaLoadStockFile();

    // Writes records in one atomic step and, once written, posts
    // "TovanaStockPortfolioChangeNotification" (no object) on notifications.
    // False, with "Unable to write: ..." logged and a beep, when the file
    // cannot be written; the file there is then left as it was and nothing
    // is posted. The clock stamps the copy of a damaged file.
    static bool TovanaSaveStockFile(const QList<StockRecord>& records, const tovana::Clock& clock,
                                    tovana::DistributedNotificationCenter& notifications);

    // The portfolio: the file's records, else one checked record per symbol
    // of the suite's "stockSymbols" setting (texts only), else of
    // defaultStockSymbols(). Nothing is saved here.
    static QList<StockRecord> LoadStockProfolio(const tovana::SettingsDomain& suite);

    // The quote request for the checked records, in their order, from the
    // quote service at quoteSite (a setting's text: scheme and host, see
    // stockQuoteSite()): "<site>/d/quotes.csv?s=<symbols>&f=<format>&e=.csv",
    // each symbol without its double quotes, percent-encoded (so "A&B" asks
    // for "A%26B" and a "+" inside a symbol cannot split it), joined by "+".
    // The editor asks for company names with the format "sn".
    static StockQuery BuildStockQuery(const QList<StockRecord>& records, const QString& quoteSite,
                                      const QString& format = QStringLiteral("sl1c1ohgvd1t1"));

    // text percent-encoded as UTF-8: every character but the unreserved
    // letters, digits, "-", ".", "_" and "~".
    static QString kelEscapeURL(const QString& text);

    // The quote page of symbol on the site pageSite (see stockQuotePageSite()):
    // "<site>/q?s=<symbol, percent-encoded>".
    static QString stockQuotePageAddress(const QString& pageSite, const QString& symbol);

    // A colour as a ColourString and back (a text without four numbers gives
    // transparent black).
    static QString colorToString(const QColor& colour);
    static QColor stringToColor(const QString& text);

    // The rows of a quote reply to a request for askedSymbols (each row a map
    // keyed "1", "2", ... by column), or none when nothing came back: an
    // error, a status that is not 2xx, an HTML page, no rows at all for a
    // request that asked something, or a row whose symbol was not asked (or
    // more rows of a symbol than it was asked). Symbols compare without
    // regard to case. Logged.
    static std::optional<QList<QVariantMap>> parseStockQuoteReply(const tovana::HttpReply& reply,
                                                                  const QStringList& askedSymbols);

    // The portfolio with the quotes of rows merged in, matched by symbol
    // (without regard to case), never by position: each checked record takes
    // columns 2 to 9 of the first row left for its symbol (a column the row
    // lacks is cleared) and keeps its own symbol, "checked", company name
    // and every other column; a checked record without a row keeps what it
    // had. Rows that match no checked record are left out (logged). The
    // checked records come first, in portfolio order, then the unchecked
    // ones in theirs; no record is ever lost.
    static QList<StockRecord> mergeStockQuotes(const QList<StockRecord>& portfolio, const QList<QVariantMap>& rows);
};
