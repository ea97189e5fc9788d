#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The clock's normal tool tip, shown while no alarm is pending: the date when
// the bar does not show it, and with the network information on the user,
// the computer's names and the machine's external and internal addresses.
struct NetworkToolTip {
    // The date in the bar's date format, or empty when the bar shows it.
    QString date;
    bool networkInformation = false;
    // Empty where the system cannot tell.
    QString user;
    QString computer;
    QString host;
    // The external address of the last check that found one; empty for none.
    QString externalAddress;
    // The addresses of the interface whose key changed last, in the system's order.
    QStringList internalAddresses;

    // The texts go through localize (key, text when the strings table has no
    // entry). The names and addresses are filled in as they are, never read
    // as a format.
    using Localize = std::function<QString(const QString& key, const QString& fallback)>;
    QString text(const Localize& localize) const;

    // Whether the tool tip carries a date line for the MenuBarFlags bits
    // menuFlags: not while the bar shows the date without the analog icon.
    static bool showsDate(int menuFlags);
    // Whether the tick at `second` of a minute rebuilds a tool tip that waits
    // for new network information: seconds 6 to 9 of every quarter minute.
    static bool refreshesAt(int second);
};

// Which page the external-address check asks next. A check starts on the
// primary page with three retries; each failure takes one and asks the
// fallback, the primary and the fallback page in turn, and a failure with
// none left ends the check.
struct ExternalAddressRetry {
    enum class Page { Primary, Fallback, None };
    static constexpr int retriesAtStart = 3;
    // The page after a failure with retriesLeft retries left (before the one
    // this failure takes).
    static Page pageAfterFailure(int retriesLeft);
};
