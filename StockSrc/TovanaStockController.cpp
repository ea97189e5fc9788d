#include "TovanaStockController.h"

#include "log/Log.h"

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcStocks, "tovana.stocksrc")

} // namespace

TovanaStockController::TovanaStockController(QObject* parent) : QObject(parent) {}

void TovanaStockController::ReloadPortofioNow()
{
    tovana::logLine(lcStocks(), u"The stock portfolio editor will read the portfolio again here"_s);
}

void TovanaStockController::orderFrontRegardless()
{
    tovana::logLine(lcStocks(), u"The stock portfolio editor will show here"_s);
}
