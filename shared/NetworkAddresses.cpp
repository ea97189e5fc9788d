/*
 * Looks up the suite's service addresses, each through networkAddress() with its own key and
 * default. Nothing is kept between calls, so each call asks the suite again.
 */
#include "NetworkAddresses.h"

#include "settings/SettingsDomain.h"

QString networkAddress(const tovana::SettingsDomain& suite, const QString& key, const QString& fallback)
{
    // A missing setting becomes an empty text, so missing and blank ones meet in the one test
    // below. "  " trims to nothing and gives fallback, which is returned untrimmed.
    const QString address = suite.string(key).value_or(QString()).trimmed();
    return address.isEmpty() ? fallback : address;
}

QString versionCheckAddress(const tovana::SettingsDomain& suite)
{
    return networkAddress(suite, NetworkAddressKey::VersionCheck, NetworkAddressDefault::VersionCheck);
}

QString externalIPAddressPage(const tovana::SettingsDomain& suite)
{
    return networkAddress(suite, NetworkAddressKey::ExternalIPPage, NetworkAddressDefault::ExternalIPPage);
}

// Gives the address only; when to turn to this page is up to the caller.
QString externalIPAddressFallbackPage(const tovana::SettingsDomain& suite)
{
    return networkAddress(suite, NetworkAddressKey::ExternalIPFallbackPage,
                          NetworkAddressDefault::ExternalIPFallbackPage);
}

QString stockQuoteSite(const tovana::SettingsDomain& suite)
{
    return networkAddress(suite, NetworkAddressKey::StockQuoteSite, NetworkAddressDefault::StockQuoteSite);
}

QString stockQuotePageSite(const tovana::SettingsDomain& suite)
{
    return networkAddress(suite, NetworkAddressKey::StockQuotePageSite, NetworkAddressDefault::StockQuotePageSite);
}

QString themeServerSite(const tovana::SettingsDomain& suite)
{
    return networkAddress(suite, NetworkAddressKey::ThemeServerSite, NetworkAddressDefault::ThemeServerSite);
}
