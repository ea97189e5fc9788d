/*
 * Fetches stock quotes over HTTP, one request at a time, and folds them into the stored portfolio.
 * A refresh loads the portfolio, builds a query and passes it to the plain row fetch, whose
 * callback loads the portfolio again, merges and saves. Both share m_fetch, a small child object
 * that is the busy mark and also the context of timers and connections, so deleting it cancels
 * what is pending.
 */
#include "TovanaStockQuotes.h"

#include "NetworkAddresses.h"
#include "SharedLog.h"
#include "http/HttpClient.h"
#include "network/Reachability.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;
using tovana::debugLine;
using tovana::logLine;

namespace {

// Quote replies are a line per symbol.
constexpr qsizetype largestQuoteReply = 512 * 1024;

} // namespace

TovanaStockQuotes::TovanaStockQuotes(const StockQuoteServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
}

TovanaStockQuotes::~TovanaStockQuotes() = default;

bool TovanaStockQuotes::GetStockDataOnLine(const StockQuery& query, QObject* context, RowsHandler done)
{
    if (m_fetch) {
        debugLine(lcShared(), u"A stock query is still running; this one is not started"_s);
        return false;
    }
    if (!context)
        return false;
    // The request's own context: it goes when the fetch ends or the caller's
    // context goes, and takes the request with it.
    QObject* fetch = new QObject(this);
    m_fetch = fetch;
    QPointer<QObject> caller(context);
    // The slot is freed before done runs, so a handler may start the next fetch from inside its
    // own callback.
    auto finish = [this, fetch, caller, done = std::move(done)](const std::optional<QList<QVariantMap>>& rows) {
        if (m_fetch == fetch)
            m_fetch = nullptr;
        fetch->deleteLater();
        if (caller)
            done(rows);
    };
    // With fetch as the receiver this connection ends with the request, so a context used for many
    // fetches does not gather old handlers.
    connect(context, &QObject::destroyed, fetch, [this, fetch] {
        if (m_fetch == fetch)
            m_fetch = nullptr;
        fetch->deleteLater();
    });

    const tovana::Reachability::State reachable = m_services.reachability.state();
    if (reachable == tovana::Reachability::State::Disconnected) {
        debugLine(lcShared(), u"not reachable so don't query network."_s);
        // The answer is known already but still goes through the event loop. Until the timer fires
        // m_fetch stays set, so another query is refused meanwhile. This check precedes the one
        // for an empty query, which therefore gets none, not an empty list, while disconnected.
        QTimer::singleShot(0, fetch, [finish] { finish(std::nullopt); });
        return true;
    }
    debugLine(lcShared(), u"SCNetwork flags=%1"_s.arg(int(reachable)));
    if (query.symbols.isEmpty()) {
        QTimer::singleShot(0, fetch, [finish] { finish(QList<QVariantMap>()); });
        return true;
    }
    const QStringList asked = query.symbols;
    m_services.http.get({query.address, m_timeout, largestQuoteReply}, fetch,
                        [finish, asked](const tovana::HttpReply& reply) {
                            finish(TovanaStockTools::parseStockQuoteReply(reply, asked));
                        });
    return true;
}

bool TovanaStockQuotes::RefreshStockPortfolio(QObject* context, PortfolioHandler done)
{
    // GetStockDataOnLine() refuses as well; asking first spares reading the portfolio file for
    // nothing.
    if (m_fetch) {
        debugLine(lcShared(), u"A stock query is still running; no refresh now"_s);
        return false;
    }
    const QList<StockRecord> portfolio = TovanaStockTools::LoadStockProfolio(m_services.suite);
    const StockQuery query = TovanaStockTools::BuildStockQuery(portfolio, stockQuoteSite(m_services.suite));
    debugLine(lcShared(), u"stockQuery = %1"_s.arg(query.text()));
    return GetStockDataOnLine(query, context, [this, done = std::move(done)](const auto& rows) {
        if (!rows) {
            logLine(lcShared(), u"No updated data - offline..."_s);
            done(std::nullopt);
            return;
        }
        const QList<StockRecord> merged =
            TovanaStockTools::mergeStockQuotes(TovanaStockTools::LoadStockProfolio(m_services.suite), *rows);
        // Observers of the save's notification are told before done runs. The handler gets the
        // merged list whatever the save returned.
        TovanaStockTools::TovanaSaveStockFile(merged, m_services.clock, m_services.notifications);
        done(merged);
    });
}
