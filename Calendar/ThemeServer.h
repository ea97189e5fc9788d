#pragma once

#include <QString>
#include <QUrl>

// The addresses of the theme server's files, below the site the setting
// "ThemeServerSite" names (themeServerSite() in NetworkAddresses.h):
//   <site>/Content/full/TovanaThemes/themes2.plist       the theme list
//   <site>/Content/full/TovanaThemes/<name>4x3.jpg       a theme's preview
//   <site>/Content/full/TovanaThemes/<name>/<m>.jpg      its month pictures
//   <site>/Content/full/TovanaThemes/<name>/<m>.JPG      ... as older themes name them
// The name is percent-encoded as one path segment ("Blue Sky" is sent as
// "Blue%20Sky", "a/b" as "a%2Fb"), so a name from the server never names
// another place. A site that is not an http or https address with a host
// gives an empty address. Pure functions.
namespace ThemeServer {

QUrl listAddress(const QString& site);
QUrl previewAddress(const QString& site, const QString& name);
enum class MonthName { LowerCase, UpperCase };
QUrl monthAddress(const QString& site, const QString& name, int month, MonthName form = MonthName::LowerCase);

} // namespace ThemeServer
