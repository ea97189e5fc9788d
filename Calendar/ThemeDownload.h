#pragma once

#include "core/Result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace tovana {
class HttpClient;
struct HttpReply;
class SoundService;
} // namespace tovana

// Downloads one theme from the theme server (ThemeServer's addresses) into
// the user's theme folder (CalendarThemeFolders::userFolderFor()): first
// its preview picture, when there is none yet, then the twelve month
// pictures in turn, months 1 to 12:
//  - a month whose picture is already there (and reads as a picture) is
//    done at once;
//  - "<m>.jpg" is asked for without following redirects; a 404 or a 302
//    asks for "<m>.JPG" instead, and when that brings nothing either the
//    month is skipped;
//  - any other failure (no answer, another status, an empty reply) stops
//    the download with a beep; the pictures already saved stay, so the
//    theme is installed but incomplete;
//  - only a reply that decodes as a picture is saved (an error page sent
//    with status 200 is not, and stops the download with a beep), each
//    picture replacing its file in one step.
// The theme's name must be one path component (CalendarTheme::
// checkServerName()); any other is refused before anything is asked.
//
// Nothing waits: the requests run from the event loop, one at a time, and
// what happens is told through the signals, never inside start(). Main
// thread only.
class ThemeDownload : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Finished, // every month was gone through (some may have been missing on the server)
        Stopped,  // a failure stopped the download (see the log)
    };
    struct Result {
        Outcome outcome = Outcome::Finished;
        QString folder;   // the theme's folder
        int pictures = 0; // month pictures in it now, 0 to 12
    };

    ThemeDownload(tovana::HttpClient& http, tovana::SoundService& sound, QObject* parent = nullptr);

    // Starts downloading the theme name from site (themeServerSite() of the
    // suite settings), after abandoning a download still running. Answers
    // the theme's folder, made when missing; fails, with the reason logged
    // and nothing asked, for a name that is not one path component or a
    // folder that cannot be made.
    tovana::Result<QString> start(const QString& site, const QString& name);
    // Abandons the download running, if any: nothing more is asked, saved
    // or told, except busyChanged(false).
    void cancel();

    bool isRunning() const { return m_transfer != nullptr; }
    // The month being downloaded: 0 before the first, 1 to 12, 13 after the last.
    int themeCnt() const { return m_themeCnt; }

signals:
    // The status line: "Downloading preview: <name>", "Downloading: <m> of 12",
    // "Theme definition:".
    void statusChanged(const QString& text);
    // Whether a download runs, for a progress indicator.
    void busyChanged(bool busy);
    // The theme's preview picture is in place (downloaded or there before).
    void previewReady(const QString& themeFolder);
    // Month month's picture is in place at path (downloaded or there before).
    void monthReady(int month, const QString& path);
    // The download ended; Result says how.
    void finished(const ThemeDownload::Result& result);

private:
    using MonthHandler = void (ThemeDownload::*)(const QUrl& address, int month, const tovana::HttpReply& reply);

    void fetchPreview();
    void nextMonth();
    void fetchMonth(const QUrl& address, int month, MonthHandler handler);
    void monthFetched(const QUrl& address, int month, const tovana::HttpReply& reply);
    void fallbackFetched(const QUrl& address, int month, const tovana::HttpReply& reply);
    void save(const QUrl& address, int month, const tovana::HttpReply& reply);
    void stop(bool beep);
    void finish(Outcome outcome);

    tovana::HttpClient& m_http;
    tovana::SoundService& m_sound;
    // The running download's requests answer to it (a child): when it goes,
    // they are aborted unanswered. Null while no download runs.
    QObject* m_transfer = nullptr;
    QString m_site;
    QString m_name;
    QString m_folder;
    int m_themeCnt = 0;
};
