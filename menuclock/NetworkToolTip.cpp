/*
 * Builds the tool tip's text from values gathered by the caller, and decides by plain arithmetic
 * when it is rebuilt and which address page comes next. Nothing here keeps state: the caller
 * passes in the second or the retries left and does its own counting down.
 */
#include "NetworkToolTip.h"

#include "MenuBarFlags.h"

using namespace Qt::StringLiterals;

namespace {

// Fills each "%@" of format with the next of values, in one pass.
QString filled(const QString& format, const QStringList& values)
{
    // Inserted values are not scanned again, so a computer named "%@" shows as just that. A
    // placeholder beyond the last value stays in the text.
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == u'%' && i + 1 < format.size() && format.at(i + 1) == u'@' && next < values.size()) {
            out += values.at(next++);
            ++i;
        } else {
            out += format.at(i);
        }
    }
    return out;
}

QString orElse(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

} // namespace

QString NetworkToolTip::text(const Localize& localize) const
{
    const QString dateLine = date.isEmpty() ? QString() : date + u'\n';
    QString body;
    if (networkInformation) {
        const QString format =
            localize(u"\n\tCurrent User: %@ \n\n\tComputer Name: %@ \n\tLocal Host: %@ \n"_s,
                     u"Current User: %@\nComputer Name: %@\nLocal Host: %@\n"_s);
        body = filled(format, {orElse(user, u"no user"_s), orElse(computer, u"not defined"_s),
                               orElse(host, u"not defined"_s)});
        body += u"\n\tExternal IP: "_s + orElse(externalAddress, u"N/A"_s);
        const QString internalLine = localize(u"\n\tInternal IP: "_s, u"\nInternal IP: "_s);
        for (const QString& address : internalAddresses)
            body += internalLine + address;
    } else if (dateLine.isEmpty()) {
        // Only a tool tip with neither date nor network information gets the product title, so it
        // is never empty for want of data.
        body = localize(u"Tovana International Clock, Stocks & Calendar"_s,
                        u"Tovana International Clock, Stocks & Calendar"_s);
    }
    return dateLine + body;
}

bool NetworkToolTip::showsDate(int menuFlags)
{
    return !MenuBarFlags::showsDateInBar(menuFlags);
}

bool NetworkToolTip::refreshesAt(int second)
{
    // Second 21 gives 6 and refreshes; second 25 gives 10 and does not.
    const int inQuarter = second % 15;
    return inQuarter >= 6 && inQuarter <= 9;
}

ExternalAddressRetry::Page ExternalAddressRetry::pageAfterFailure(int retriesLeft)
{
    if (retriesLeft <= 0)
        return Page::None;
    // Starting from 3, successive failures give Fallback (2 left), Primary (1 left), Fallback (0
    // left) and then None.
    return retriesLeft - 1 == 1 ? Page::Primary : Page::Fallback;
}
