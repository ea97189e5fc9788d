#pragma once

#include "log/Log.h"

// The stock portfolio editor's logging category, "tovana.stocksrc".
Q_DECLARE_LOGGING_CATEGORY(lcStocks)
