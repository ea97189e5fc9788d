// The network information and the update check: the clock's normal tool tip,
// the external address with its retries, the interfaces' addresses as the
// network changes, "Get IP Address" and "Check for Updates".

#include "TovanaMenu.h"

#include "NetworkToolTip.h"
#include "ClockSuiteSettings.h"

#include "NetworkAddresses.h"
#include "VQSCNotificationCenter.h"
#include "VersionAlert.h"
#include "kelGetData.h"

#include "MenuClockLog.h"
#include "calendar/CalendarFormat.h"
#include "clipboard/Clipboard.h"
#include "dialogs/AlertPanel.h"
#include "identity/HostIdentity.h"
#include "network/NetworkChangeSource.h"
#include "sound/SoundService.h"
#include "time/Clock.h"

#include <QLocale>

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;
using namespace SuiteSettings;

// Handles the addresses in the tool tip and the update check, both through one kelGetData made on
// first use. Its signals come back to IPCheckFinished, macPADErrorOccurred and
// macPADCheckFinished. lastIPAddress and internalIPAddress hold what is known, retryIP counts the
// attempts left and flagNeedIP asks the clock's tick to refresh the tool tip. A network change
// renews the internal addresses and starts a new external check. Connecting where the object is
// made keeps each signal connected once.
kelGetData& TovanaMenu::fetcher()
{
    if (!macPAD) {
        macPAD = new kelGetData(services.http, this);
        connect(macPAD, &kelGetData::IPCheckFinished, this, &TovanaMenu::IPCheckFinished);
        connect(macPAD, &kelGetData::macPADErrorOccurred, this, &TovanaMenu::macPADErrorOccurred);
        connect(macPAD, &kelGetData::macPADCheckFinished, this, &TovanaMenu::macPADCheckFinished);
    }
    return *macPAD;
}

// Composes the text without setting it. Date and network details are filled in separately, so
// either may be left out by the settings.
QString TovanaMenu::normalToolTip() const
{
    NetworkToolTip tip;
    if (NetworkToolTip::showsDate(settings.menuFlags))
        tip.date = tovana::CalendarFormat::describeInstant(services.clock.now(), zoneClock.zone(), settings.NSdateFormat,
                                                           QLocale());
    tip.networkInformation = settings.bNetInfoEnabled;
    if (tip.networkInformation) {
        tip.user = services.identity.userName();
        tip.computer = computerName;
        tip.host = services.identity.localHostName();
        tip.externalAddress = lastIPAddress;
        tip.internalAddresses = internalIPAddress;
    }
    return tip.text([this](const QString& key, const QString& fallback) { return localized(key, fallback); });
}

// Refreshes the tool tip and returns the last external address, which is empty when none is known.
QString TovanaMenu::SetTovanaToolTip()
{
    const QString tip = normalToolTip();
    if (settings.bNetInfoEnabled) {
        for (qsizetype i = 0; i < internalIPAddress.size(); ++i)
            logLine(u"internal ip address %1: %2"_s.arg(i).arg(internalIPAddress.at(i)));
        flagNeedIP = 0;
        // The text above was composed with the name known so far. When the answer brings a
        // different one, askComputerName sets the tool tip again.
        askComputerName();
    }
    // A pending alarm's tool tip stays until the last alarm goes, which
    // brings this one back.
    if (alarms->isEmpty() && toolTip() != tip)
        setToolTip(tip);
    return lastIPAddress;
}

void TovanaMenu::SetTovanaToolTip(QObject* /*sender*/)
{
    const QString address = SetTovanaToolTip();
    // An unknown address leaves the clipboard as it was.
    if (!address.isEmpty())
        services.clipboard.setText(address);
}

void TovanaMenu::askComputerName()
{
    services.identity.computerName(this, [this](const QString& name) {
        // An unchanged name ends here, so the tool tip is not set for nothing.
        if (name == computerName)
            return;
        computerName = name;
        // Tested again at the time of the answer, as the setting may have changed or an alarm may
        // have taken the tool tip since the question.
        if (settings.bNetInfoEnabled && alarms->isEmpty())
            setToolTip(normalToolTip());
    });
}

void TovanaMenu::startExternalAddressCheck()
{
    kelGetData& check = fetcher();
    // Set before the check starts, because a failure picks its next page from this number and
    // ManualIPGet takes a value other than 0 for a running check.
    retryIP = ExternalAddressRetry::retriesAtStart;
    check.performIPCheck(externalIPAddressPage(suiteDomain()));
}

// Copies the address already known. The answer to a check started here is not copied:
// IPCheckFinished just stores it.
void TovanaMenu::ManualIPGet()
{
    if (!lastIPAddress.isEmpty())
        services.clipboard.setText(lastIPAddress);
    // While a check runs the item only copies.
    if (retryIP == 0)
        startExternalAddressCheck();
}

void TovanaMenu::CheckForUpdates()
{
    // The version is put in lower case before it is compared; a missing entry gives an empty
    // string.
    const QString version = m_bundle.infoValue(u"CFBundleShortVersionString"_s).toString().toLower();
    fetcher().performCheck(versionCheckAddress(suiteDomain()), version);
}

void TovanaMenu::IPCheckFinished(const QString& address)
{
    lastIPAddress = address;
    logLine(u"external ip address:    %1"_s.arg(address));
    // Zero marks the check as ended, so "Get IP Address" may start another.
    retryIP = 0;
    // The tick shows it within 15 seconds.
    flagNeedIP = 1;
}

// Sorts failures by code: an external address page that does not answer is tried again, a bad
// address for it is just logged, and the rest are shown to the user.
void TovanaMenu::macPADErrorOccurred(const VersionCheckResult& result)
{
    if (tovana::debugEnabled()) {
        services.sound.systemBeep();
        debugLine(u"macPADErrorOccurred: %1 %2"_s.arg(result.code).arg(result.message));
    }
    if (result.code == kMacPADResultNoResponseIP) {
        // The page is chosen with the count before it is lowered. With 3 left, 3 decides the page,
        // and 2 is stored before the next request goes out, ready for its failure.
        const ExternalAddressRetry::Page page = ExternalAddressRetry::pageAfterFailure(retryIP);
        if (page == ExternalAddressRetry::Page::None)
            return;
        logLine(u"retrying(%1) for ip"_s.arg(retryIP));
        --retryIP;
        fetcher().performIPCheck(page == ExternalAddressRetry::Page::Primary
                                     ? externalIPAddressPage(suiteDomain())
                                     : externalIPAddressFallbackPage(suiteDomain()));
        return;
    }
    if (result.code == kMacPADResultInvalidIPURL) {
        logLine(u"error getting version or ip address: %1"_s.arg(result.message));
        return;
    }
    // What remains is a failure of the update check, which the user asked for, so it is heard and
    // seen.
    services.sound.systemBeep();
    services.alerts.show(VersionAlert::errorAlert(result.message,
                                                  [this](const QString& key, const QString& fallback) {
                                                      return localized(key, fallback);
                                                  }),
                         macPAD, [](tovana::AlertPanel::Answer) {});
}

// Runs on a signal from macPAD, so the pointer is set here. Some results call for no alert and end
// quietly.
void TovanaMenu::macPADCheckFinished(const VersionCheckResult& result)
{
    const std::optional<tovana::AlertPanel::Alert> alert =
        VersionAlert::resultAlert(*macPAD, result.code, [this](const QString& key, const QString& fallback) {
            return localized(key, fallback);
        });
    if (!alert)
        return;
    // Above every window, and the bar goes on while it is up.
    const VersionAlert::Choices choices = VersionAlert::choicesOf(*macPAD);
    services.alerts.show(*alert, macPAD, [this, choices](tovana::AlertPanel::Answer answer) {
        debugLine(u"web site button=%1"_s.arg(int(answer)), 2);
        VersionAlert::openChoice(choices, answer, services.desktop);
    });
}

void TovanaMenu::networkInformationChanged(const QString& key)
{
    // With the option off the stored addresses are forgotten, so none is left to show or copy, and
    // no check is started.
    if (!settings.bNetInfoEnabled) {
        lastIPAddress.clear();
        internalIPAddress.clear();
        return;
    }
    // A missing manager or store gives an empty map, which is treated below like a lost network.
    const QVariantMap value =
        systemConfigNotificationManager && systemConfigNotificationManager->getDynStoreRef()
            ? systemConfigNotificationManager->getDynStoreRef()->value(key)
            : QVariantMap();
    if (value.isEmpty()) {
        logLine(u"lost IP Address"_s);
        // The addresses have gone, so the tick is asked to refresh the tool tip; no external check
        // is started without a network.
        flagNeedIP = 1;
        lastIPAddress.clear();
        internalIPAddress.clear();
        return;
    }
    // Replaces the whole list, so addresses of interfaces that have gone do not linger.
    internalIPAddress = value.value(u"Addresses"_s).toStringList();
    for (qsizetype i = 0; i < internalIPAddress.size(); ++i)
        logLine(u"internal ip address %1: %2"_s.arg(i).arg(internalIPAddress.at(i)));
    // The last external address stays until the check answers.
    startExternalAddressCheck();
}
