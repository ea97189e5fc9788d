/*
 * Turns the XML body of a WebDAV multistatus reply into a flat list of entries with their quota
 * values. parse() drives one forward-only stream reader through the document and hands it down to
 * readPropstat() and readProperties(), so each helper must leave the reader at the end of the
 * element it was given, or the caller's loop loses its place. Values of a propstat reach the
 * response only once its status is known. A refused or malformed document fails as a whole, while
 * a response whose href lies outside the account is dropped alone.
 */
#include "webdav/Multistatus.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace tovana::Multistatus {

namespace {

const QString dav = u"DAV:"_s;

// Compares the namespace address and not the prefix, so D:href, d:href and a plain href under a
// default DAV: namespace all match.
bool isDav(const QXmlStreamReader& xml, QStringView name)
{
    return xml.namespaceUri() == dav && xml.name() == name;
}

// "HTTP/1.1 200 OK" gives 200.
int statusCode(const QString& line)
{
    // A line with fewer than two parts, or whose second part is no number, gives 0, which
    // readPropstat() counts as not successful.
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// The account path of an href, or nothing when it lies outside basePath.
std::optional<QString> accountPath(const QString& href, const QString& basePath)
{
    // A full address and a bare path come out alike: "/users/ann/My%20Files/" gives "/users/ann/My
    // Files/" with or without a host in front. basePath has to be decoded as well for the
    // comparison below to work.
    QString path = QUrl(href.trimmed()).path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return std::nullopt;
    QString base = basePath;
    while (base.endsWith(u'/'))
        base.chop(1);
    if (!base.isEmpty()) {
        // The added slash keeps siblings out: with base "/users/ann", the path "/users/anna/x"
        // shares the prefix but is refused.
        if (path != base && !path.startsWith(base + u'/'))
            return std::nullopt;
        path = path.mid(base.size());
    }
    // Callers compare paths as strings, so "/Docs/" must end up as "/Docs". An href equal to the
    // base without its slash leaves nothing here and becomes "/" below.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty())
        path = u"/"_s;
    return path;
}

// Text that is empty, not a number, negative or too large for 64 bits gives -1, the same value as
// a property that was not sent.
qint64 number(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

QDateTime httpDate(const QString& text)
{
    // RFC 1123: "Sat, 19 Dec 2026 07:30:43 GMT"
    QDateTime date = QLocale::c().toDateTime(text.trimmed(), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s);
    // The format matches GMT as literal text, so the parsed value counts as local time until the
    // zone is set. Setting it keeps the clock reading: 07:30:43 stays 07:30:43, now in UTC.
    if (date.isValid())
        date.setTimeZone(QTimeZone::utc());
    return date;
}

// The defaults mean "not given"; readPropstat() tells by them which values it may copy.
struct Properties {
    bool collection = false;
    qint64 size = -1;
    QDateTime modified;
    QString contentType;
    QString etag;
    qint64 used = -1;
    qint64 available = -1;
};

// Reads <prop>...</prop>; the reader stands on its start element.
void readProperties(QXmlStreamReader& xml, Properties& into)
{
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != dav) {
            xml.skipCurrentElement();
        } else if (xml.name() == u"resourcetype") {
            while (xml.readNextStartElement()) {
                if (isDav(xml, u"collection"))
                    into.collection = true;
                // Needed after a match too: otherwise the next read would stop at the end of the
                // collection element and leave the loop before resourcetype is closed.
                xml.skipCurrentElement();
            }
        } else if (xml.name() == u"getcontentlength") {
            into.size = number(xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (xml.name() == u"getlastmodified") {
            into.modified = httpDate(xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (xml.name() == u"getcontenttype") {
            into.contentType = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (xml.name() == u"getetag") {
            into.etag = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (xml.name() == u"quota-used-bytes") {
            into.used = number(xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (xml.name() == u"quota-available-bytes") {
            into.available = number(xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else {
            xml.skipCurrentElement();
        }
    }
}

// Reads <propstat>; only the properties of a 2xx status count.
void readPropstat(QXmlStreamReader& xml, Properties& into)
{
    // The status may follow the prop element, so values are held here until the whole propstat has
    // been read.
    Properties found;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (isDav(xml, u"prop"))
            readProperties(xml, found);
        else if (isDav(xml, u"status"))
            status = statusCode(xml.readElementText(QXmlStreamReader::SkipChildElements));
        else
            xml.skipCurrentElement();
    }
    if (status < 200 || status > 299)
        return;
    // Only values that were given are copied, so a second successful propstat adds to the first
    // and does not reset it.
    if (found.collection)
        into.collection = true;
    if (found.size >= 0)
        into.size = found.size;
    if (found.modified.isValid())
        into.modified = found.modified;
    if (!found.contentType.isEmpty())
        into.contentType = found.contentType;
    if (!found.etag.isEmpty())
        into.etag = found.etag;
    if (found.used >= 0)
        into.used = found.used;
    if (found.available >= 0)
        into.available = found.available;
}

} // namespace

Result<QList<Response>> parse(const QByteArray& body, const QString& basePath)
{
    QXmlStreamReader xml(body);
    QList<Response> responses;
    bool inMultistatus = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return Result<QList<Response>>::failure(u"the reply declares a document type, which is refused"_s);
        if (token == QXmlStreamReader::EntityReference)
            return Result<QList<Response>>::failure(u"the reply refers to an entity, which is refused"_s);
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inMultistatus) {
            if (!isDav(xml, u"multistatus"))
                return Result<QList<Response>>::failure(u"the reply is not a WebDAV multistatus"_s);
            inMultistatus = true;
            continue;
        }
        if (!isDav(xml, u"response")) {
            xml.skipCurrentElement();
            continue;
        }
        QString href;
        Properties properties;
        while (xml.readNextStartElement()) {
            if (isDav(xml, u"href"))
                href = xml.readElementText(QXmlStreamReader::SkipChildElements);
            else if (isDav(xml, u"propstat"))
                readPropstat(xml, properties);
            else
                xml.skipCurrentElement();
        }
        // A response cut short by an error is not added; the check after the loop then fails the
        // whole parse.
        if (xml.hasError())
            break;
        const std::optional<QString> path = accountPath(href, basePath);
        if (!path)
            continue;
        Response response;
        response.entry = {*path, properties.collection, properties.size, properties.modified, properties.contentType,
                          properties.etag};
        response.quota = {properties.used, properties.available};
        responses.append(response);
    }
    // atEnd() is also true after an error, so leaving the loop does not yet mean that the document
    // was complete.
    if (xml.hasError())
        return Result<QList<Response>>::failure(u"the reply is not readable XML: %1"_s.arg(xml.errorString()));
    if (!inMultistatus)
        return Result<QList<Response>>::failure(u"the reply is empty"_s);
    return responses;
}

} // namespace tovana::Multistatus
