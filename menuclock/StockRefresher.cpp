/*
 * Runs stock refreshes from a repeating timer or on demand, both through refresh. The signals
 * started and finished tell the owner how a refresh goes. The quote object is a child and is
 * deleted with the refresher.
 */
#include "StockRefresher.h"

#include "MenuClockLog.h"

#include "time/Timer.h"

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;

StockRefresher::StockRefresher(const StockQuoteServices& services, tovana::Clock& clock, QObject* parent)
    : QObject(parent), m_quotes(new TovanaStockQuotes(services, this)), m_clock(clock)
{
}

StockRefresher::~StockRefresher() = default;

void StockRefresher::setPeriod(int minutes)
{
    // A negative period counts as 0, which differs from a running timer's interval and so stops it
    // below.
    const std::chrono::milliseconds interval = std::chrono::minutes(std::max(minutes, 0));
    if (m_timer && m_timer->interval() != interval) {
        debugLine(u"refresh period changed %1"_s.arg(double(minutes), 3, 'f', 0));
        m_timer->invalidate();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    // A timer still here has the wanted period; replacing it would put off its next firing.
    if (minutes <= 0 || m_timer)
        return;
    m_timer = new tovana::Timer(m_clock, interval, tovana::Timer::Repeat::Repeating, this);
    connect(m_timer, &tovana::Timer::fired, this, [this] { refresh(Cause::Timer); });
}

bool StockRefresher::hasTimer() const { return m_timer && m_timer->isValid(); }

QDateTime StockRefresher::nextRefresh() const { return hasTimer() ? m_timer->fireDate() : QDateTime(); }

bool StockRefresher::refresh(Cause cause)
{
    const bool began = m_quotes->RefreshStockPortfolio(this, [this, cause](const auto& merged) {
        // An empty result means nothing was merged, and finished then carries false.
        if (merged)
            debugLine(cause == Cause::Timer ? u"RefreshStock - timer"_s : u"RefreshStock - on Demand"_s);
        emit finished(merged.has_value());
    });
    if (began)
        emit started();
    return began;
}
