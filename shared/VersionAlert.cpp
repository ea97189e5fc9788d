/*
 * Builds the alerts that follow an update check and acts on the button the user picks. The caller
 * shows the result alert, keeps the addresses from choicesOf, and later passes them with the
 * answer to openChoice. Addresses come from the reply, so they are checked there before the
 * desktop is asked to open one.
 */
#include "VersionAlert.h"

#include "SharedLog.h"
#include "kelGetData.h"

#include "desktop/DesktopServices.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace VersionAlert {

std::optional<tovana::AlertPanel::Alert> resultAlert(const kelGetData& fetcher, int code, const Localize& localize)
{
    QString title;
    if (code == kMacPADResultNoNewVersion) {
        // Filled by hand: the version comes from the network and is never read as a format.
        title = localize(u"You have the current version %@"_s, u"You have the current version %@"_s);
        // Only the first placeholder is filled, and a translation without one is shown without the
        // version.
        const qsizetype at = title.indexOf(u"%@"_s);
        if (at >= 0)
            title.replace(at, 2, fetcher.newVersion());
    } else if (code == kMacPADResultNewVersion) {
        title = fetcher.newVersion();
    } else {
        return std::nullopt;
    }
    // The button order is tied to openChoice: Download must stay the first answer and More Info
    // the second.
    return tovana::AlertPanel::Alert{title, fetcher.releaseNotes(), localize(u"Download"_s, u"Download"_s),
                                     localize(u"More Info Website"_s, u"More Info...Website"_s),
                                     localize(u"Cancel"_s, u"Cancel"_s)};
}

Choices choicesOf(const kelGetData& fetcher) { return {fetcher.productDownloadURL(), fetcher.productPageURL()}; }

tovana::AlertPanel::Alert errorAlert(const QString& message, const Localize& localize)
{
    return {localize(u"Version check error."_s, u"Version check error"_s), message, localize(u"OK"_s, u"OK"_s), {}, {}};
}

void openChoice(const Choices& choices, tovana::AlertPanel::Answer answer, tovana::DesktopServices& desktop)
{
    QString text;
    if (answer == tovana::AlertPanel::Answer::First)
        text = choices.download;
    else if (answer == tovana::AlertPanel::Answer::Second)
        text = choices.moreInfo;
    text = text.trimmed();
    if (text.isEmpty())
        return;
    tovana::debugLine(lcShared(), u"URL: %1"_s.arg(text));
    // Strict mode makes a malformed address invalid instead of letting QUrl repair it.
    const QUrl address(text, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || address.host().isEmpty()) {
        // User name and password are kept out of the log, and the length is capped because the
        // text comes from the reply.
        tovana::logLine(lcShared(), u"The update check's reply names an address that is not a web page: %1"_s.arg(
                                        address.toDisplayString(QUrl::RemoveUserInfo).left(512)));
        return;
    }
    if (const tovana::Status opened = desktop.openAddress(address); !opened)
        tovana::logLine(lcShared(), u"%1 does not open: %2"_s.arg(address.toDisplayString(QUrl::RemoveUserInfo),
                                                                  opened.error()));
}

} // namespace VersionAlert
