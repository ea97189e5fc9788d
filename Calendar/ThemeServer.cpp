/*
 * Builds the theme server's addresses from already encoded bytes, all through below(), which
 * answers an empty QUrl when checkAddress() refuses the site or the result.
 */
#include "ThemeServer.h"

#include "http/HttpClient.h"

using namespace Qt::StringLiterals;

namespace {

// The site with the encoded path below it; empty when the site is no web
// address.
QUrl below(const QString& site, const QByteArray& encodedPath)
{
    const QUrl base = tovana::HttpClient::addressFromText(site);
    if (!tovana::HttpClient::checkAddress(base))
        return {};
    // Query, fragment and final slash go first, so that the fixed path can be appended without
    // landing in a query or doubling the slash.
    const QByteArray root =
        base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash).toEncoded();
    const QUrl address = QUrl::fromEncoded(root + "/Content/full/TovanaThemes/" + encodedPath, QUrl::StrictMode);
    return tovana::HttpClient::checkAddress(address) ? address : QUrl();
}

QByteArray segment(const QString& name)
{
    return QUrl::toPercentEncoding(name);
}

} // namespace

namespace ThemeServer {

QUrl listAddress(const QString& site)
{
    return below(site, "themes2.plist");
}

QUrl previewAddress(const QString& site, const QString& name)
{
    return below(site, segment(name + u"4x3.jpg"_s));
}

QUrl monthAddress(const QString& site, const QString& name, int month, MonthName form)
{
    const QByteArray file = QByteArray::number(month) + (form == MonthName::LowerCase ? ".jpg" : ".JPG");
    // This slash is added after encoding, so it stays a separator while one inside name becomes
    // %2F.
    return below(site, segment(name) + '/' + file);
}

} // namespace ThemeServer
