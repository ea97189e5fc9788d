#pragma once

#include <QString>

// Names of the distributed notifications the suite's processes exchange, kept
// in one place so that a poster and its observers cannot drift apart. Each
// deliverable compiles this in; the texts are what crosses the bus.

// The general "settings changed" notice: every observer synchronises the suite
// domain and reloads what it shows. Its object is ignored.
inline const QString TovanaUpdateNotification = QStringLiteral("TovanaUpdateNotification");

// The menu-bar clock's options changed. Object: the packed text "%d %d %d"
// (menu-bar option bits, menu-item option bits, network-information switch),
// or none, in which case the receiver reads the settings domain.
inline const QString TovanaMenuBarPrefsChangeNotification = QStringLiteral("TovanaMenuBarPrefsChangeNotification");

// The world-clock locations file was rewritten.
inline const QString TovanaLocationChangeNotification = QStringLiteral("TovanaLocationChangeNotification");

// A new day began (or the clock's idea of "today" was refreshed): the calendar
// window moves its "today" on. No object, no dictionary.
inline const QString TovanaUpdateCalNotification = QStringLiteral("TovanaUpdateCalNotification");

// Inside the main application, on its local centre: the calendar's picture
// changed. Object: the new picture file or folder, or none.
inline const QString TovanaUpdateCalChangeImageNotification =
    QStringLiteral("TovanaUpdateCalChangeImageNotification");

// The floating world clocks' settings changed.
inline const QString TovanaFloatingClockPrefsChangeNotification =
    QStringLiteral("TovanaFloatingClockPrefsChangeNotification");

// The chime and alarm options changed.
inline const QString TovanaLoadTimerOptionsNotification = QStringLiteral("com.pelorin.tovana.LoadTimerOptions");

// A one-shot alarm to add; its dictionary is the whole alarm record.
inline const QString TovanaWarnmeAtdateNotification = QStringLiteral("Tovana-WarnmeAtdateNotification");

// A due alarm handed to the alarm window program; its dictionary is the alarm record.
inline const QString TovanaWarnmeFiredNotification = QStringLiteral("Tovana-WarnmeFired");

// The calendar window closed.
inline const QString TovanaCalCloseNotification = QStringLiteral("TovanaCalCloseNotification");

// The stock portfolio file, or the stock options, changed.
inline const QString TovanaStockPortfolioChangeNotification = QStringLiteral("TovanaStockPortfolioChangeNotification");
inline const QString TovanaStockPrefsChangeNotification = QStringLiteral("TovanaStockPrefsChangeNotification");

// Stops the whole suite.
inline const QString TovanaQuitAllNotification = QStringLiteral("TovanaQuitAll");

// Commands the main application answers; no object, no dictionary unless said.
inline const QString TovanaOpenMenuBarPrefsCommand = QStringLiteral("com.norvane.Tovana2");
inline const QString TovanaOpenTimerPrefsCommand = QStringLiteral("TovanaOpen-TimerPrefsNotification");
inline const QString TovanaOpenCalPrefsCommand = QStringLiteral("TovanaOpen-CalPrefsNotification");
inline const QString TovanaOpenFloatingClockPrefsCommand = QStringLiteral("TovanaOpen-FloatingClockPrefsNotification");
inline const QString TovanaShowCalculatorPrefsCommand = QStringLiteral("TovanaShowCalculatorPrefsNotification");
inline const QString TovanaShowCalculatorCommand = QStringLiteral("TovanaShowCalculatorNotification");
inline const QString TovanaEditStockPortfolioCommand = QStringLiteral("TovanaEditStockPortfolioNotification");
// The stopwatch; with an object these belong to the stopwatch window itself.
inline const QString TovanaStartStopWatchCommand = QStringLiteral("Tovana-Start-StopWatchNotification");
inline const QString TovanaUpdateStopWatchCommand = QStringLiteral("Tovana-Update-StopWatchNotification");
inline const QString TovanaCalOpenCommand = QStringLiteral("TovanaCalOpenNotification");
inline const QString TovanaHotKeyCommand = QStringLiteral("TovanaHotKeyNotification");
inline const QString TovanaIPAddressNotification = QStringLiteral("TovanaIPAddress");
// The web-link list editors are opened by the lists' base names.
inline const QString TovanaMenuURLList = QStringLiteral("MenuURL");
inline const QString TovanaStocksURLList = QStringLiteral("StocksURL");

// Notices of the desktop itself, under the names the suite has always observed.
inline const QString SystemTimeZoneDidChangeNotification =
    QStringLiteral("NSSystemTimeZoneDidChangeDistributedNotification");
inline const QString LanguagePreferencesChangedNotification =
    QStringLiteral("AppleLanguagePreferencesChangedNotification");
inline const QString WorkspaceDidLaunchApplicationNotification =
    QStringLiteral("NSWorkspaceDidLaunchApplicationNotification");
