#pragma once

#include "StockRecord.h"
#include "TovanaStockTools.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

namespace tovana {
class Clock;
class DistributedNotificationCenter;
class HttpClient;
class Reachability;
class SettingsDomain;
} // namespace tovana

// The outside services the quote fetches need, each by reference; all must
// outlive the TovanaStockQuotes made with them.
struct StockQuoteServices {
    tovana::HttpClient& http;
    tovana::Reachability& reachability;
    // The suite domain: the quote service's site ("StockQuoteSite") and the
    // seeds of a portfolio that has no file yet ("stockSymbols").
    tovana::SettingsDomain& suite;
    // Where the portfolio's saves are announced.
    tovana::DistributedNotificationCenter& notifications;
    // Stamps the copy of a damaged portfolio file.
    const tovana::Clock& clock;
};

// The quote fetches of one deliverable, one at a time and never blocking:
// each request is asynchronous, bounded by a time-out and a size limit, and
// a second one while the first runs is refused (false, nothing started, no
// callback), so a slow service never piles refreshes up or freezes the bar.
// When the network is known to be down (Reachability says Disconnected) no
// request is made; an unknown state goes on and lets the request decide.
//
// Handlers run later on the main thread, never inside the call, and not once
// their context is gone (the fetch is aborted then, and the next may start).
class TovanaStockQuotes : public QObject {
    Q_OBJECT

public:
    using RowsHandler = std::function<void(const std::optional<QList<QVariantMap>>& rows)>;
    using PortfolioHandler = std::function<void(const std::optional<QList<StockRecord>>& portfolio)>;

    explicit TovanaStockQuotes(const StockQuoteServices& services, QObject* parent = nullptr);
    ~TovanaStockQuotes() override;

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Whether a fetch runs now.
    bool isFetching() const { return m_fetch != nullptr; }

    // Fetches query; done gets the reply's rows, or none when nothing came
    // back (see TovanaStockTools::parseStockQuoteReply()). A query that asks
    // for nothing gets no rows without a request.
    bool GetStockDataOnLine(const StockQuery& query, QObject* context, RowsHandler done);

    // One refresh of the portfolio: fetches the quotes of its checked
    // records from the quote service of the settings, and when rows came
    // back, merges them (TovanaStockTools::mergeStockQuotes()) into the
    // portfolio as it is by then (the editor may have saved meanwhile), saves
    // it, and hands the merged portfolio to done. When nothing came back
    // ("No updated data - offline..." is logged) done gets none and the file
    // is left as it was.
    bool RefreshStockPortfolio(QObject* context, PortfolioHandler done);

private:
    StockQuoteServices m_services;
    std::chrono::milliseconds m_timeout = std::chrono::seconds(20);
    QObject* m_fetch = nullptr; // child: the context of the request that runs
};
