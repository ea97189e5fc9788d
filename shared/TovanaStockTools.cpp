/*
 * Keeps the stock portfolio on disk and turns it into quote requests and back. Loading goes from
 * file to settings to built-in symbols. For a refresh, the checked records become a query, the
 * reply is checked against the symbols that query asked for, and the accepted rows are merged into
 * the records by symbol. The functions keep no state between calls apart from the file itself, so
 * a caller has to pass the query's symbols on to the reply check and save the merged list itself.
 */
#include "TovanaStockTools.h"

#include "ColourString.h"
#include "SharedLog.h"
#include "TovanaNotifications.h"
#include "Tovanatsv.h"
#include "http/HttpClient.h"
#include "notify/DistributedNotificationCenter.h"
#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "storage/StoredFile.h"

#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using tovana::debugLine;
using tovana::logLine;
using tovana::StoredFile;

namespace {

// A portfolio is a few hundred records at the very most.
constexpr qsizetype largestStockFile = 16 * 1024 * 1024;

// What the portfolio file holds, and in what state it was found. Damaged
// with records: a list, but with entries that are not records (left out).
struct StockFileRead {
    StoredFile::State state = StoredFile::State::Missing;
    std::optional<QList<StockRecord>> records;
};

// State and records are separate answers: loading looks at the records, saving at the state. A
// list of three entries whose second is a number gives two records and the state Damaged, so the
// good ones can be used while a save still knows to keep a copy of the file.
StockFileRead readStockFile(const QString& path)
{
    StockFileRead out;
    // A folder leaves with the initial values, Missing and no records, before StoredFile is asked,
    // which is why it causes no log line.
    if (QFileInfo(path).isDir())
        return out;
    const StoredFile::Read read = StoredFile::read(path, largestStockFile);
    out.state = read.state;
    switch (read.state) {
    case StoredFile::State::Missing:
        return out;
    case StoredFile::State::Damaged:
    case StoredFile::State::Unreadable:
        logLine(lcShared(), u"Error reading stock file from Path = %1 (%2)"_s.arg(path, read.reason));
        return out;
    case StoredFile::State::Good:
        break;
    }
    const tovana::Result<QVariant> parsed = tovana::PropertyList::parse(read.bytes);
    if (!parsed || parsed->typeId() != QMetaType::QVariantList) {
        logLine(lcShared(), u"Error reading stock file from Path = %1 (%2)"_s.arg(
                                path, parsed ? u"it holds no list"_s : parsed.error()));
        // The bytes were read well, so the state is still Good here. It has to be lowered, or a
        // save would replace the file without keeping the unusable content.
        out.state = StoredFile::State::Damaged;
        return out;
    }
    QList<StockRecord> records;
    const QVariantList entries = parsed->toList();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).typeId() != QMetaType::QVariantMap) {
            logLine(lcShared(), u"Stock file %1: entry %2 is not a stock; left out"_s.arg(path).arg(i));
            out.state = StoredFile::State::Damaged;
            continue;
        }
        records.append(entries.at(i).toMap());
    }
    out.records = std::move(records);
    debugLine(lcShared(), u"Restored stock from Path = %1"_s.arg(path));
    return out;
}

QList<StockRecord> checkedRecords(const QStringList& symbols)
{
    QList<StockRecord> records;
    records.reserve(symbols.size());
    for (const QString& symbol : symbols)
        records.append({{StockKey::Symbol, symbol}, {StockKey::checked, true}});
    return records;
}

// The symbol a record is asked for by.
QString querySymbol(const StockRecord& record)
{
    // Rows from kelarrayIndexFromCSV() have lost their double quotes too, so both sides of the
    // later comparison have the same form.
    QString symbol = stockText(record, StockKey::Symbol);
    symbol.remove(u'"');
    return symbol;
}

QString siteWithoutSlash(const QString& site)
{
    // Each trailing slash is removed because callers append a path that begins with one.
    QString text = tovana::HttpClient::addressFromText(site).toString(QUrl::FullyEncoded);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

const QStringList& TovanaStockTools::defaultStockSymbols()
{
    static const QStringList symbols{u"^DJI"_s, u"^IXIC"_s, u"^SPX"_s, u"AAPL"_s, u"F"_s,   u"GE"_s,
                                     u"HPQ"_s,  u"IBM"_s,   u"LU"_s,   u"NT"_s,   u"NYT"_s, u"PIXR"_s,
                                     u"SNE"_s,  u"TM"_s,    u"TWX"_s,  u"VZ"_s,   u"WCOEQ.PK"_s, u"YHOO"_s};
    return symbols;
}

QString TovanaStockTools::TovanaPathStockFile()
{
    // Links are resolved before any use, so reading and replacing both work on the file a link
    // points to, not on the link.
    const QString path =
        tovana::Paths::resolveSymlinks(tovana::Paths::map(u"~/Library/Application Support/Tovana Stocks"_s));
    debugLine(lcShared(), u"TovanaPathStockFile=%1"_s.arg(path));
    return path;
}

std::optional<QList<StockRecord>> TovanaStockTools::TovanaLoadStockFile()
{
    return readStockFile(TovanaPathStockFile()).records;
}

bool TovanaStockTools::TovanaSaveStockFile(const QList<StockRecord>& records, const tovana::Clock& clock,
                                           tovana::DistributedNotificationCenter& notifications)
{
    const QString path = TovanaPathStockFile();
    debugLine(lcShared(), u"Saving stocks: %1 - %2"_s.arg(path).arg(records.size()));
    QVariantList entries;
    entries.reserve(records.size());
    for (const StockRecord& record : records)
        entries.append(record);
    const tovana::Result<QByteArray> xml = tovana::PropertyList::toXml(entries);
    // A failed conversion is carried in the same status as a failed write, so both reach the one
    // branch below that logs and beeps, and the file is not touched.
    tovana::Status written =
        xml ? tovana::Status() : tovana::Status::failure(u"the stocks hold values a property list cannot"_s);
    if (written) {
        // A folder in the file's place is refused by the replacement itself.
        const StoredFile::State current =
            QFileInfo(path).isDir() ? StoredFile::State::Missing : readStockFile(path).state;
        // The state comes from a read made just now, not from an earlier load, so damage that
        // arose in between is also seen. The clock is used for the name of the kept copy.
        const auto replaced = StoredFile::replaceAfterRead(path, *xml, current, clock);
        if (!replaced)
            written = tovana::Status::failure(replaced.error());
        else if (!replaced->damagedCopy.isEmpty())
            logLine(lcShared(), u"Stocks: the damaged %1 is kept as %2"_s.arg(path, replaced->damagedCopy));
    }
    if (!written) {
        logLine(lcShared(), u"Unable to write: %1 (%2 stocks): %3"_s.arg(path).arg(records.size()).arg(written.error()));
        QApplication::beep();
        return false;
    }
    logLine(lcShared(), u"%1 stocks saved."_s.arg(records.size()));
    notifications.post(TovanaStockPortfolioChangeNotification);
    return true;
}

QList<StockRecord> TovanaStockTools::LoadStockProfolio(const tovana::SettingsDomain& suite)
{
    // A stored empty list counts as a portfolio: someone who removed every stock does not get the
    // seeds or defaults back. Only a missing or unusable file goes on below.
    if (std::optional<QList<StockRecord>> stored = TovanaLoadStockFile())
        return *stored;
    QStringList symbols;
    // The defaults stand in for an absent setting only. An array that is there but holds no texts
    // gives an empty portfolio.
    if (const std::optional<QVariantList> seeds = suite.array(u"stockSymbols"_s)) {
        for (const QVariant& seed : *seeds)
            if (seed.typeId() == QMetaType::QString)
                symbols.append(seed.toString());
    } else {
        logLine(lcShared(), u"Loading default stock list"_s);
        symbols = defaultStockSymbols();
    }
    debugLine(lcShared(), u"Stocks = %1"_s.arg(symbols.join(u", "_s)));
    return checkedRecords(symbols);
}

StockQuery TovanaStockTools::BuildStockQuery(const QList<StockRecord>& records, const QString& quoteSite,
                                             const QString& format)
{
    // Two lists grow in step: the plain symbols, against which the reply is checked, and their
    // encoded forms for the address. With "^DJI" checked, "IBM" unchecked and "F" checked, they
    // become "^DJI", "F" and "%5EDJI", "F", and the address asks for "%5EDJI+F". If no symbol is
    // left an address is still built, and the empty symbol list is what tells the fetch to send
    // nothing.
    StockQuery query;
    QStringList encoded;
    for (const StockRecord& record : records) {
        if (!stockChecked(record))
            continue;
        const QString symbol = querySymbol(record);
        if (symbol.isEmpty())
            continue;
        query.symbols.append(symbol);
        encoded.append(kelEscapeURL(symbol));
    }
    const QString symbols = encoded.join(u'+');
    debugLine(lcShared(), u"stockQueryStr=%1"_s.arg(symbols));
    const QString address = siteWithoutSlash(quoteSite) + u"/d/quotes.csv?s="_s + symbols + u"&f="_s
                          + kelEscapeURL(format) + u"&e=.csv"_s;
    // The text is encoded already, so its escapes are taken as they stand: a "%2B" from inside a
    // symbol stays distinct from the "+" between symbols. Strict mode gives an invalid URL for
    // malformed text instead of repairing it.
    query.address = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    return query;
}

QString TovanaStockTools::kelEscapeURL(const QString& text)
{
    // Percent-encoding yields ASCII bytes only, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString TovanaStockTools::stockQuotePageAddress(const QString& pageSite, const QString& symbol)
{
    return siteWithoutSlash(pageSite) + u"/q?s="_s + kelEscapeURL(symbol);
}

QString TovanaStockTools::colorToString(const QColor& colour)
{
    return ColourString::format(colour);
}

QColor TovanaStockTools::stringToColor(const QString& text)
{
    return ColourString::colour(ColourString::scan(text));
}

std::optional<QList<QVariantMap>> TovanaStockTools::parseStockQuoteReply(const tovana::HttpReply& reply,
                                                                          const QStringList& askedSymbols)
{
    if (reply.error != tovana::HttpReply::Error::None) {
        logLine(lcShared(), u"Stock quotes: %1"_s.arg(reply.reason));
        return std::nullopt;
    }
    if (!reply.succeeded()) {
        logLine(lcShared(), u"Stock quotes: the service answered with status %1"_s.arg(reply.status));
        return std::nullopt;
    }
    // Lower case and a prefix test also catch values such as "Text/HTML; charset=utf-8". The
    // status alone is not enough, since a web page can arrive with 200.
    if (reply.header("Content-Type").trimmed().toLower().startsWith("text/html")) {
        logLine(lcShared(), u"Stock quotes: the service sent a web page instead of quotes"_s);
        return std::nullopt;
    }
    const QList<QVariantMap> rows = kelarrayIndexFromCSV(QString::fromUtf8(reply.body));
    if (rows.isEmpty() && !askedSymbols.isEmpty()) {
        logLine(lcShared(), u"Stock quotes: the reply holds no quotes"_s);
        return std::nullopt;
    }
    // The list works as a count of rows still allowed, one entry per time a symbol was asked.
    // Asking for "IBM", "ibm" and "F" gives "IBM", "IBM", "F": two IBM rows each strike out one
    // entry, and a third finds none and rejects the reply. Entries left at the end are accepted,
    // so a reply may answer only some symbols.
    QStringList unanswered;
    for (const QString& symbol : askedSymbols)
        unanswered.append(symbol.toUpper());
    for (const QVariantMap& row : rows) {
        const QString symbol = stockText(row, StockKey::Symbol);
        if (!unanswered.removeOne(symbol.toUpper())) {
            logLine(lcShared(), u"Stock quotes: the reply has a row for \"%1\", which was not asked for; "
                                u"the whole reply is ignored"_s.arg(symbol.left(40)));
            return std::nullopt;
        }
    }
    return rows;
}

QList<StockRecord> TovanaStockTools::mergeStockQuotes(const QList<StockRecord>& portfolio,
                                                      const QList<QVariantMap>& rows)
{
    // Two lists let one pass put checked records first without disturbing the order within each
    // group. For "F" checked, "IBM" unchecked and "GE" checked, with rows for GE and then F, the
    // result is F with the second row, GE with the first, then IBM unchanged.
    QList<StockRecord> checked;
    QList<StockRecord> unchecked;
    // Each row serves one record. If a symbol is checked twice and has two rows, the records take
    // them in order; with one row, the second record keeps its old quotes.
    QList<bool> used(rows.size(), false);
    for (qsizetype i = 0; i < portfolio.size(); ++i) {
        const StockRecord& record = portfolio.at(i);
        if (!stockChecked(record)) {
            unchecked.append(record);
            continue;
        }
        // The symbol is formed just as BuildStockQuery() forms it, so a record stored with double
        // quotes still finds its row. An empty symbol matches nothing, as none was asked for it.
        const QString symbol = querySymbol(record);
        qsizetype match = -1;
        for (qsizetype r = 0; r < rows.size() && match < 0; ++r)
            if (!used.at(r) && !symbol.isEmpty()
                && stockText(rows.at(r), StockKey::Symbol).compare(symbol, Qt::CaseInsensitive) == 0)
                match = r;
        if (match < 0) {
            debugLine(lcShared(), u"%1. stock: no quote for %2"_s.arg(i).arg(symbol));
            checked.append(record);
            continue;
        }
        used[match] = true;
        StockRecord merged = record;
        const QVariantMap& row = rows.at(match);
        // The loop starts one past the first quote column, so the record's own spelling of its
        // symbol survives. The CSV reader makes no key for an empty field, so such a column is
        // removed here and no old value stays beside new ones.
        for (int column = firstQuoteColumn + 1; column <= lastQuoteColumn; ++column) {
            const QString key = QString::number(column);
            if (row.contains(key))
                merged.insert(key, row.value(key));
            else
                merged.remove(key);
        }
        checked.append(merged);
    }
    // A row can be left over although it was asked for, when its stock was unchecked or removed
    // while the request ran.
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (!used.at(r))
            logLine(lcShared(), u"Stock quotes: \"%1\" matches no checked stock; left out"_s.arg(
                                    stockText(rows.at(r), StockKey::Symbol).left(40)));
    return checked + unchecked;
}
