#pragma once

#include "NetworkAddresses.h"
#include "TovanaPrefs.h"

#include "settings/SettingsDomain.h"

#include <QString>

#include <gtest/gtest.h>

namespace tovana::test {

// Points every outside service the suite's programs ask (the external
// address pages, the update check, the stock quotes, the theme server) at a
// closed port of this machine, in the suite domain of the test's home, and
// writes it out for the programs the test starts: a test that runs the real
// programs sends nothing to the internet. For tests that link the shared
// library.
inline void keepOutsideServicesLocal()
{
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    for (const QString& key :
         {NetworkAddressKey::VersionCheck, NetworkAddressKey::ExternalIPPage, NetworkAddressKey::ExternalIPFallbackPage,
          NetworkAddressKey::StockQuoteSite, NetworkAddressKey::StockQuotePageSite, NetworkAddressKey::ThemeServerSite})
        suite.setValue(key, QStringLiteral("http://127.0.0.1:1/"));
    const tovana::Status written = suite.synchronise();
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
}

} // namespace tovana::test
