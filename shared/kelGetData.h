#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>

namespace tovana {
class HttpClient;
struct HttpReply;
} // namespace tovana

// The names of a VersionCheckResult's entries as a dictionary.
inline const QString MacPADErrorCode = QStringLiteral("MacPADErrorCode");
inline const QString MacPADErrorMessage = QStringLiteral("MacPADErrorMessage");
inline const QString MacPADNewVersionAvailable = QStringLiteral("MacPADNewVersionAvailable");

// What a request of the fetcher came to.
enum MacPADResultCode : int {
    kMacPADResultNoNewVersion = 0, // the reply's version is not newer
    kMacPADResultMissingValues = 1, // no address or no version was given
    kMacPADResultInvalidURL = 2,   // never reported
    kMacPADResultInvalidFile = 3,  // nothing came back, or no property list
    kMacPADResultBadSyntax = 4,    // the reply is not a dictionary with a text productVersion
    kMacPADResultNewVersion = 5,   // the reply's version is newer
    kMacPADResultInvalidIPURL = 6, // never reported by the fetcher
    kMacPADResultNewIP = 7,        // never reported
    kMacPADResultNoResponseIP = 8, // the address page brought no text
};

// The outcome of a version check, or of a failed address check.
struct VersionCheckResult {
    int code = kMacPADResultNoNewVersion;
    QString message; // "New version available", "File isn't valid XML", ...
    bool newVersionAvailable() const { return code == kMacPADResultNewVersion; }
    // {MacPADErrorCode: code, MacPADErrorMessage: message, MacPADNewVersionAvailable: bool}
    QVariantMap dictionary() const;
};

// The suite's small network client. It answers two questions without ever
// blocking the caller:
//  - is there a newer version? It fetches a version-information property
//    list (a dictionary with "productVersion", "productReleaseNotes",
//    "productPageURL" and "productDownloadURL", a text or a list of texts)
//    and compares its version with the caller's;
//  - what is this machine's external address? It fetches a page whose text
//    holds it: the first run of digits and periods in the text.
//
// Requests go through the HTTP client handed in, on the main thread, with a
// time-out and a size limit, so a stalled or flooding server ends in an error
// within the time-out. Results arrive later, never inside the request call,
// as signals: macPADCheckFinished (codes 0 and 5), macPADErrorOccurred (every
// other code) and IPCheckFinished (an address was found). Every request ends
// in exactly one of them, unless the fetcher goes first: its requests are
// then aborted and nothing is reported.
//
// Replies are read as typed values: a productVersion that is not a text (or
// is blank) is a bad reply (code 4); other fields of the wrong type count as
// absent; of a list of download addresses the first text counts. A response
// whose status is not 2xx is "nothing came back". The fields below keep the
// values of the last good reply of each kind; a failed reply leaves them.
//
// Two requests in flight run side by side, and each reports on its own.
// Main thread only.
class kelGetData : public QObject {
    Q_OBJECT

public:
    struct Limits {
        std::chrono::milliseconds timeout = std::chrono::seconds(20);
        qsizetype maxVersionBytes = 256 * 1024;
        qsizetype maxAddressBytes = 16 * 1024;
    };

    explicit kelGetData(tovana::HttpClient& http, QObject* parent = nullptr);
    ~kelGetData() override;

    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& limits() const { return m_limits; }

    // The version check of address (a setting's text, see
    // HttpClient::addressFromText()) against version, the caller's own. An
    // empty address or version reports code 1, "URL or version was nil".
    void performCheck(const QString& address, const QString& version);

    // The external-address check of address. It forgets the last address at
    // once. An empty address reports code 1.
    void performIPCheck(const QString& address);

    // Of the last good version reply; empty when it had none.
    QString newVersion() const { return m_newVersion; }
    QString releaseNotes() const { return m_releaseNotes; }
    QString productPageURL() const { return m_productPageURL; }
    // The first download address; empty when there is none.
    QString productDownloadURL() const { return m_productDownloadURLs.value(0); }
    // Every download address of the reply, in its order.
    QStringList productDownloadURLs() const { return m_productDownloadURLs; }
    // The last external address found; empty while a check runs or after none was found.
    QString newIP() const { return m_currentIP; }

    // -1 when versionA is newer, 1 when versionB is newer, 0 when they count
    // as equal. Both are compared in upper case, split into runs of digits,
    // of other characters and single periods; runs of digits compare by
    // value at any length, runs of letters as texts, where the one that sorts
    // first is newer (2.0A is newer than 2.0B, and 2.0 newer than 2.0B).
    static int compareVersion(const QString& versionA, const QString& versionB);
    // "1.10B2" gives "1", ".", "10", "B", "2"; "1..2" gives "1", ".", ".", "2".
    static QStringList splitVersion(const QString& text);
    // 2 for ".", 0 for a run of (ASCII) digits, 1 for anything else.
    static int getCharType(const QString& text);

signals:
    void macPADCheckFinished(const VersionCheckResult& result);
    void macPADErrorOccurred(const VersionCheckResult& result);
    void IPCheckFinished(const QString& address);

private:
    void processFileData(const tovana::HttpReply& reply, const QString& address, const QString& currentVersion);
    void sendIP(const tovana::HttpReply& reply, const QString& address);
    void returnError(int code, const QString& message);
    void returnErrorLater(int code, const QString& message);

    tovana::HttpClient& m_http;
    Limits m_limits;
    QString m_currentIP;
    QString m_currentVersion;
    QString m_newVersion;
    QString m_releaseNotes;
    QString m_productPageURL;
    QStringList m_productDownloadURLs;
};
