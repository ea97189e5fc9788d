#pragma once

#include "StockRecord.h"
#include "TovanaStockQuotes.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>

namespace tovana {
class Clock;
class Timer;
} // namespace tovana

// The clock's stock quote refreshes: on a repeating timer of the user's
// period (on the injected clock; the first refresh one period after the
// timer starts) or on demand. A refresh fetches the checked stocks' quotes,
// merges them into the portfolio and saves it (which announces it), or,
// when nothing came back, leaves the file alone and says so. One runs at a
// time, bounded by the fetch's time-out, and the menu never waits for it.
//
// Main thread only; the services must outlive it.
class StockRefresher : public QObject {
    Q_OBJECT

public:
    enum class Cause { Timer, OnDemand };

    // clock: the one the timer runs on (the services' own).
    StockRefresher(const StockQuoteServices& services, tovana::Clock& clock, QObject* parent = nullptr);
    ~StockRefresher() override;

    void setTimeout(std::chrono::milliseconds timeout) { m_quotes->setTimeout(timeout); }

    // Starts, restarts or stops the timer for a period of minutes (0: no
    // timer). A timer of the same period runs on undisturbed.
    void setPeriod(int minutes);
    bool hasTimer() const;
    // When the timer refreshes next; invalid without a timer.
    QDateTime nextRefresh() const;

    // Starts a refresh; false (and nothing started) while one runs.
    bool refresh(Cause cause);
    bool isRefreshing() const { return m_quotes->isFetching(); }

signals:
    // A refresh began.
    void started();
    // It ended: the merged portfolio was saved, or nothing came back.
    void finished(bool succeeded);

private:
    TovanaStockQuotes* m_quotes; // child
    QPointer<tovana::Timer> m_timer;
    tovana::Clock& m_clock;
};
