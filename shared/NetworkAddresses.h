#pragma once

#include <QString>

namespace tovana {
class SettingsDomain;
} // namespace tovana

// The addresses of the outside services the suite asks, each a setting of
// the suite domain (appTovanaPrefs) so a user or an administrator can point
// it elsewhere. A setting that is missing, not a text or blank gives the
// default. Addresses are texts as a user types them: one without a scheme is
// taken as https when it is fetched (HttpClient::addressFromText()).
namespace NetworkAddressKey {
// The version-information property list of the update check.
inline const QString VersionCheck = QStringLiteral("VersionCheckAddress");
// The pages whose text holds the machine's external address: the maker's,
// and a public one tried when the maker's does not answer.
inline const QString ExternalIPPage = QStringLiteral("ExternalIPAddressPage");
inline const QString ExternalIPFallbackPage = QStringLiteral("ExternalIPAddressFallbackPage");
// The stock quote service (scheme and host; its CSV download lives below it)
// and the site of the quote pages the stock items open.
inline const QString StockQuoteSite = QStringLiteral("StockQuoteSite");
inline const QString StockQuotePageSite = QStringLiteral("StockQuotePageSite");
// The maker's server of calendar themes (scheme and host; the theme list and
// the themes' pictures live below it).
inline const QString ThemeServerSite = QStringLiteral("ThemeServerSite");
// The help page about time zones that the add-location sheet opens.
inline const QString TimeZoneHelpPage = QStringLiteral("TimeZoneHelpPage");
} // namespace NetworkAddressKey

namespace NetworkAddressDefault {
inline const QString VersionCheck = QStringLiteral("https://www.norvane.com/macpad.php?pid=28");
inline const QString ExternalIPPage = QStringLiteral("https://www.norvane.com/tovana/ExtIP.php");
inline const QString ExternalIPFallbackPage = QStringLiteral("https://api.ipify.org/");
inline const QString StockQuoteSite = QStringLiteral("https://download.finance.yahoo.com");
inline const QString StockQuotePageSite = QStringLiteral("https://finance.yahoo.com");
inline const QString ThemeServerSite = QStringLiteral("https://www.norvane.com");
inline const QString TimeZoneHelpPage = QStringLiteral("https://www.norvane.com/tovana/TimeZones.html");
} // namespace NetworkAddressDefault

// The setting under key in suite, trimmed, or fallback.
QString networkAddress(const tovana::SettingsDomain& suite, const QString& key, const QString& fallback);

QString versionCheckAddress(const tovana::SettingsDomain& suite);
QString externalIPAddressPage(const tovana::SettingsDomain& suite);
QString externalIPAddressFallbackPage(const tovana::SettingsDomain& suite);
QString stockQuoteSite(const tovana::SettingsDomain& suite);
QString stockQuotePageSite(const tovana::SettingsDomain& suite);
QString themeServerSite(const tovana::SettingsDomain& suite);
