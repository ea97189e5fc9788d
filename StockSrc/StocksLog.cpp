/*
 * Holds the one definition behind the logging category declared in the header.
 */
#include "StocksLog.h"

Q_LOGGING_CATEGORY(lcStocks, "tovana.stocksrc")
