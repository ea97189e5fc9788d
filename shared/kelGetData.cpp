/*
 * Fetches a version property list or an address page through the HTTP client and reports the
 * outcome by signal. A version reply is recoded to UTF-8 if needed, parsed, checked field by
 * field, stored and compared with the caller's version; an address reply is only scanned for
 * digits and periods. Both kinds pass the same test for an empty or failed reply. Results of the
 * version check and all failures leave through returnError(), which picks the signal by code,
 * while a found address has its own signal.
 */
#include "kelGetData.h"

#include "SharedLog.h"
#include "http/HttpClient.h"
#include "plist/PropertyList.h"

#include <QStringDecoder>
#include <QTimer>

using namespace Qt::StringLiterals;
using tovana::debugLine;
using tovana::HttpReply;
using tovana::logLine;

namespace {

enum RunType { NumberRun = 0, LetterRun = 1, PeriodRun = 2 };

int characterType(QChar c)
{
    if (c == u'.')
        return PeriodRun;
    if (c >= u'0' && c <= u'9')
        return NumberRun;
    // Blanks and hyphens count as letters too, so "2.0-1" holds the letter run "-" and ranks below
    // "2.0".
    return LetterRun;
}

// Runs of digits by value, however long: no conversion to an integer that
// could overflow. -1 when a is greater, as compareVersion() counts.
int compareNumberRuns(QStringView a, QStringView b)
{
    // The last digit always stays, so "000" becomes "0" and not an empty run.
    while (a.size() > 1 && a.front() == u'0')
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.sliced(1);
    // Without leading zeros the longer run is the greater number: "10" beats "007", which is now
    // "7". At equal length, text order and numeric order agree.
    if (a.size() != b.size())
        return a.size() > b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order > 0 ? -1 : (order < 0 ? 1 : 0);
}

// How much of a reply goes into a log line: enough to see what the server
// sent instead, not so much that a hostile one fills the log.
constexpr qsizetype loggedReplyCharacters = 512;

QString excerpt(const QByteArray& body)
{
    // A UTF-8 character takes at most four bytes, so 2048 bytes are enough for 512 characters, and
    // a character split by the byte cut falls beyond the second cut.
    QString text = QString::fromUtf8(body.left(loggedReplyCharacters * 4)).left(loggedReplyCharacters);
    if (text.size() < QString::fromUtf8(body).size())
        text += u"…"_s;
    return text;
}

bool declaresItsEncoding(const QByteArray& body)
{
    if (!body.startsWith("<?xml"))
        return false;
    // The search stops at the end of the declaration, so the word "encoding" further down in the
    // list does not count.
    const qsizetype close = body.indexOf("?>");
    return close > 0 && body.left(close).contains("encoding");
}

// The property list's bytes as its parser reads them: a text the server
// says is in another character set (and that names none itself) is turned
// into UTF-8 first. A byte-order mark or an XML declaration with an encoding
// speaks for itself, and binary lists are left alone.
QByteArray propertyListBytes(const HttpReply& reply)
{
    const QByteArray& body = reply.body;
    if (body.startsWith("bplist") || body.startsWith("\xEF\xBB\xBF") || body.startsWith("\xFE\xFF")
        || body.startsWith("\xFF\xFE") || declaresItsEncoding(body))
        return body;
    const QByteArray contentType = reply.header("Content-Type").toLower();
    const qsizetype at = contentType.indexOf("charset=");
    if (at < 0)
        return body;
    // From 'text/xml; charset="ISO-8859-1"; q=1' this leaves '"iso-8859-1"; q=1'; the steps below
    // cut at the semicolon and then take off the quotes, giving "iso-8859-1".
    QByteArray charset = contentType.mid(at + 8);
    if (const qsizetype end = charset.indexOf(';'); end >= 0)
        charset.truncate(end);
    charset = charset.trimmed();
    if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
        charset = charset.mid(1, charset.size() - 2);
    if (charset.isEmpty() || charset == "utf-8" || charset == "us-ascii")
        return body;
    QStringDecoder decoder(charset.constData());
    // With an unknown character set, or bytes that do not fit the named one, the body goes on
    // unchanged and the parser decides.
    if (!decoder.isValid())
        return body;
    const QString text = decoder(body);
    return decoder.hasError() ? body : text.toUtf8();
}

QString addressForLog(const QString& address)
{
    // A user name or password written into the address stays out of the log.
    return tovana::HttpClient::addressFromText(address).toDisplayString(QUrl::RemoveUserInfo);
}

} // namespace

QVariantMap VersionCheckResult::dictionary() const
{
    return {{MacPADErrorCode, code}, {MacPADErrorMessage, message}, {MacPADNewVersionAvailable, newVersionAvailable()}};
}

kelGetData::kelGetData(tovana::HttpClient& http, QObject* parent) : QObject(parent), m_http(http) {}

kelGetData::~kelGetData()
{
    debugLine(lcShared(), u"dealloc macPad"_s);
}

void kelGetData::performCheck(const QString& address, const QString& version)
{
    if (address.trimmed().isEmpty() || version.isEmpty()) {
        returnErrorLater(kMacPADResultMissingValues, u"URL or version was nil"_s);
        return;
    }
    m_currentVersion = version;
    logLine(lcShared(), u"getting version information"_s);
    const tovana::HttpRequest request{tovana::HttpClient::addressFromText(address), m_limits.timeout,
                                      m_limits.maxVersionBytes};
    // The callback holds its own copies of address and version, so of two overlapping checks each
    // compares with the version it was started with.
    m_http.get(request, this, [this, address, version](const HttpReply& reply) {
        processFileData(reply, address, version);
    });
}

void kelGetData::performIPCheck(const QString& address)
{
    if (address.trimmed().isEmpty()) {
        returnErrorLater(kMacPADResultMissingValues, u"URL or version was nil"_s);
        return;
    }
    m_currentIP.clear();
    debugLine(lcShared(), u"getting external ip address via %1"_s.arg(addressForLog(address)));
    const tovana::HttpRequest request{tovana::HttpClient::addressFromText(address), m_limits.timeout,
                                      m_limits.maxAddressBytes};
    m_http.get(request, this, [this, address](const HttpReply& reply) { sendIP(reply, address); });
}

namespace {

// Whether anything came back; logs why not.
bool cameBack(const HttpReply& reply, const QString& address)
{
    if (reply.succeeded() && !reply.body.isEmpty())
        return true;
    // A transport error comes first because its reason is the most precise; a good status at this
    // point can only mean an empty body.
    const QString reason = reply.error != HttpReply::Error::None ? reply.reason
                         : reply.succeeded()                     ? u"an empty reply"_s
                                                                 : u"the server answered with an error"_s;
    debugLine(lcShared(),
              u"no data returned for: %1,\nReason: %2 (%3)."_s.arg(addressForLog(address), reason).arg(reply.status));
    return false;
}

} // namespace

void kelGetData::processFileData(const HttpReply& reply, const QString& address, const QString& currentVersion)
{
    if (!cameBack(reply, address)) {
        returnError(kMacPADResultInvalidFile, u"unable to download current verison information"_s);
        return;
    }
    tovana::PropertyList::Limits limits;
    // Recoding to UTF-8 can lengthen the list, as a one-byte "é" becomes two bytes, so this limit
    // is wider than the one on the download.
    limits.maxBytes = m_limits.maxVersionBytes * 4;
    limits.maxDepth = 32;
    const tovana::Result<QVariant> parsed = tovana::PropertyList::parse(propertyListBytes(reply), limits);
    if (!parsed) {
        logLine(lcShared(), u"File isn't valid property list: %1"_s.arg(parsed.error()));
        logLine(lcShared(), u"Data: [%1]"_s.arg(excerpt(reply.body)));
        returnError(kMacPADResultInvalidFile, u"File isn't valid XML"_s);
        return;
    }
    if (parsed->typeId() != QMetaType::QVariantMap) {
        returnError(kMacPADResultBadSyntax, u"File isn't correct syntax"_s);
        return;
    }
    const QVariantMap info = parsed->toMap();
    const QVariant version = info.value(u"productVersion"_s);
    if (!version.isValid()) {
        returnError(kMacPADResultBadSyntax, u"Product version information missing"_s);
        return;
    }
    // A number is refused and not converted, because a numeric 2.10 could not be told from 2.1,
    // which are different versions here.
    if (version.typeId() != QMetaType::QString) {
        logLine(lcShared(), u"productVersion of %1 is not a text: %2"_s.arg(addressForLog(address), version.toString()));
        returnError(kMacPADResultBadSyntax, u"File isn't correct syntax"_s);
        return;
    }
    if (version.toString().trimmed().isEmpty()) {
        returnError(kMacPADResultBadSyntax, u"Product version information missing"_s);
        return;
    }

    // A missing or mistyped field yields an empty text, which overwrites the value of an earlier
    // reply, so the stored fields never mix two replies.
    auto text = [&info](const QString& key) {
        const QVariant value = info.value(key);
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    // Every failure has returned by now, so a bad reply leaves the stored fields alone. They are
    // set before the signal goes out, so a slot can read them through the getters.
    m_newVersion = version.toString();
    m_releaseNotes = text(u"productReleaseNotes"_s);
    m_productPageURL = text(u"productPageURL"_s);
    m_productDownloadURLs.clear();
    const QVariant downloads = info.value(u"productDownloadURL"_s);
    if (downloads.typeId() == QMetaType::QString) {
        m_productDownloadURLs.append(downloads.toString());
    } else if (downloads.typeId() == QMetaType::QVariantList) {
        // Entries that are not texts are skipped without failing the check, and the rest keep
        // their order.
        for (const QVariant& entry : downloads.toList())
            if (entry.typeId() == QMetaType::QString)
                m_productDownloadURLs.append(entry.toString());
    }

    // Only -1 means that the fetched version is newer; an equal or older one goes to the other
    // branch. Both outcomes use returnError() although neither is a failure.
    if (compareVersion(m_newVersion, currentVersion) == -1)
        returnError(kMacPADResultNewVersion, u"New version available"_s);
    else
        returnError(kMacPADResultNoNewVersion, u"No new version available"_s);
}

void kelGetData::sendIP(const HttpReply& reply, const QString& address)
{
    if (!cameBack(reply, address)) {
        logLine(lcShared(), u"no ip address, no external connection?"_s);
        returnError(kMacPADResultNoResponseIP, u"no ip"_s);
        return;
    }
    // The first run of digits and periods; what comes before and after it
    // (words, tags) does not matter.
    const QString text = QString::fromUtf8(reply.body);
    auto isAddressCharacter = [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); };
    // If the text has neither digit nor period, start reaches the end and the slice is empty;
    // IPCheckFinished is still emitted, with an empty address.
    qsizetype start = 0;
    while (start < text.size() && !isAddressCharacter(text.at(start)))
        ++start;
    qsizetype end = start;
    while (end < text.size() && isAddressCharacter(text.at(end)))
        ++end;
    m_currentIP = text.mid(start, end - start);
    emit IPCheckFinished(m_currentIP);
}

void kelGetData::returnError(int code, const QString& message)
{
    const VersionCheckResult result{code, message};
    if (code == kMacPADResultNoNewVersion || code == kMacPADResultNewVersion)
        emit macPADCheckFinished(result);
    else
        emit macPADErrorOccurred(result);
}

void kelGetData::returnErrorLater(int code, const QString& message)
{
    // The zero timer fires from the event loop, after the caller has returned, so signals
    // connected right after the request still get the error. With this as context, the call is
    // dropped if the fetcher is destroyed first.
    QTimer::singleShot(0, this, [this, code, message] { returnError(code, message); });
}

QStringList kelGetData::splitVersion(const QString& text)
{
    QStringList parts;
    if (text.isEmpty())
        return parts;
    QString run(text.front());
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar before = text.at(i - 1);
        const QChar c = text.at(i);
        // Two periods have the same type, so the second test is what keeps them apart; every
        // period becomes a part of its own.
        if (characterType(c) != characterType(before) || before == u'.') {
            parts.append(run);
            run = c;
        } else {
            run += c;
        }
    }
    parts.append(run);
    debugLine(lcShared(), u"parts= %1 = %2"_s.arg(text, parts.join(u", "_s)));
    return parts;
}

int kelGetData::getCharType(const QString& text)
{
    if (text == u"."_s)
        return PeriodRun;
    // An empty text would pass the loop below untouched and count as a number.
    if (text.isEmpty())
        return LetterRun;
    for (const QChar c : text)
        if (characterType(c) != NumberRun)
            return LetterRun;
    return NumberRun;
}

int kelGetData::compareVersion(const QString& versionA, const QString& versionB)
{
    const QStringList partsA = splitVersion(versionA.toUpper());
    const QStringList partsB = splitVersion(versionB.toUpper());
    const qsizetype common = std::min(partsA.size(), partsB.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QString& partA = partsA.at(i);
        const QString& partB = partsB.at(i);
        const int typeA = getCharType(partA);
        const int typeB = getCharType(partB);
        // Two periods are equal and decide nothing, so the loop moves on to the next pair.
        if (typeA == typeB) {
            if (typeA == NumberRun) {
                if (const int order = compareNumberRuns(partA, partB))
                    return order;
            } else if (typeA == LetterRun) {
                const int order = partA.compare(partB, Qt::CaseSensitive);
                if (order != 0)
                    return order < 0 ? -1 : 1;
            }
            continue;
        }
        // Where the types differ, a number ranks above a period and a period above letters.
        // "2.0B1" against "2.0.1" meets "B" and "." at the fourth part and gives 1: the second is
        // newer.
        if (typeA == LetterRun)
            return 1;
        if (typeB == LetterRun)
            return -1;
        return typeA == NumberRun ? -1 : 1;
    }
    // All pairs were equal, though not always the same text: "2.00" and "2.0" end here.
    if (partsA.size() == partsB.size())
        return 0;
    // The lengths differ, so the longer list has a part at index common. For "2.0" against "2.0.1"
    // common is 3 and the extra part is ".", so the result is 1; for "2.0B1" against "2.0" it is
    // "B", and the result is 1 as well.
    const bool aIsLonger = partsA.size() > partsB.size();
    const QString& extra = aIsLonger ? partsA.at(common) : partsB.at(common);
    // A letter run after the common parts marks a pre-release of the shorter
    // version; anything else (a period, a number) a later release.
    if (getCharType(extra) == LetterRun)
        return aIsLonger ? 1 : -1;
    return aIsLonger ? -1 : 1;
}
