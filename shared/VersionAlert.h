#pragma once

#include "dialogs/AlertPanel.h"

#include <QString>

#include <functional>
#include <optional>

class kelGetData;

namespace tovana {
class DesktopServices;
} // namespace tovana

// The alerts of an update check, as the clock and the main application show
// them, and what their buttons open. Texts go through localize (key, the
// text used when no strings table has the key); the alerts show every text
// as plain text, so a "%" in release notes is shown as it is.
namespace VersionAlert {

using Localize = std::function<QString(const QString& key, const QString& fallback)>;

// The addresses the result alert's buttons open, taken from the fetcher when
// the alert goes up, so a later reply does not change what a click opens.
struct Choices {
    QString download; // the first download address
    QString moreInfo; // the product page
};

// The result alert of a finished check: for code 0 "You have the current
// version <version>", for code 5 the reply's bare version; the release notes
// as its message; "Download", "More Info...Website" and "Cancel". None for
// any other code.
std::optional<tovana::AlertPanel::Alert> resultAlert(const kelGetData& fetcher, int code, const Localize& localize);
Choices choicesOf(const kelGetData& fetcher);

// "Version check error" with the check's message and "OK".
tovana::AlertPanel::Alert errorAlert(const QString& message, const Localize& localize);

// What the result alert's answer asks for: the first download address for
// Download, the product page for More Info, nothing for Cancel (or when the
// reply had no such address). Only http and https addresses are opened, in
// the user's browser; anything else a reply names (file:, mailto:, a
// program's scheme) is logged and left alone.
void openChoice(const Choices& choices, tovana::AlertPanel::Answer answer, tovana::DesktopServices& desktop);

} // namespace VersionAlert
