#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// How the clock menu shows the stocks, as the portfolio editor's options
// keep it in the suite domain: the colours of rising and falling changes and
// of the other stock items (ColourStrings), the item font (a FontSetting),
// the refresh period and the quote column shown as an item's text.
namespace StockDisplayKey {
inline const QString UpColour = QStringLiteral("stockUpColor");
inline const QString DownColour = QStringLiteral("stockDownColor");
inline const QString ItemColour = QStringLiteral("stockItemColor");
inline const QString Font = QStringLiteral("StockItemFont");
inline const QString RefreshMinutes = QStringLiteral("stockRefreshIndex");
inline const QString ValueColumn = QStringLiteral("stockValueIndex");
} // namespace StockDisplayKey

struct StockDisplaySettings {
    QColor upColour = Qt::green;
    QColor downColour = Qt::red;
    QColor itemColour = Qt::blue;
    QFont font;
    // 0: no refresh on a timer.
    int refreshMinutes = 0;
    // The quote column ("1" to "12") shown as an item's text; 0: none.
    int valueColumn = 0;

    static constexpr float defaultFontSize = 14;
    static inline const QString defaultFontName = QStringLiteral("LucidaGrande");

    // The settings of suite, as it holds them now (no synchronise): a missing
    // colour or one that is no text gives the default; a period or column
    // that is missing, not an integer or negative gives 0.
    static StockDisplaySettings read(const tovana::SettingsDomain& suite);
    // The colours read alone, for the menu, which reads them afresh at every
    // build of its stock items.
    static void readColours(const tovana::SettingsDomain& suite, StockDisplaySettings& settings);
};
