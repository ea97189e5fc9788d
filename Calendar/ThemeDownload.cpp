/*
 * Fetches a theme's preview and then its month pictures, one request at a time, into the user's
 * folder for that theme. start() prepares the folder and queues the work; nextMonth() is the hub
 * that each month's outcome either returns to or bypasses by stopping. m_transfer stands for the
 * running download: it is the context of the timer and the requests, and handlers compare it with
 * the one they began with, so late replies do nothing. A run ends through finish(), which reports
 * a result, or through cancel(), which sends no finished signal.
 */
#include "ThemeDownload.h"

#include "CalendarLog.h"
#include "CalendarPictures.h"
#include "CalendarTheme.h"
#include "CalendarThemeFolders.h"
#include "ThemeServer.h"

#include "http/HttpClient.h"
#include "sound/SoundService.h"
#include "storage/StoredFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What a reply was, for the log: the client's reason, or the status.
QString reasonOf(const tovana::HttpReply& reply)
{
    if (!reply.reason.isEmpty())
        return reply.reason;
    if (reply.error == tovana::HttpReply::Error::None)
        return u"the server answered %1"_s.arg(reply.status);
    return u"no reply"_s;
}

bool hasPictureData(const tovana::HttpReply& reply)
{
    // Says only that some data came with status 200; whether it is a picture is checked in save().
    return reply.error == tovana::HttpReply::Error::None && reply.status == 200 && !reply.body.isEmpty();
}

// A picture is larger than most replies: it may take longer and be bigger.
tovana::HttpRequest pictureRequest(const QUrl& address)
{
    tovana::HttpRequest request{address};
    request.maxBytes = CalendarPictures::maxPictureBytes;
    request.timeout = 120s;
    return request;
}

QString text(const QUrl& address)
{
    return address.toString(QUrl::FullyEncoded);
}

// Writes a downloaded picture over path in one step. A link standing there
// (a theme made by linking pictures, whose picture has gone) is replaced by
// the file rather than written through, so a download never writes outside
// the theme's folder.
tovana::Status writePicture(const QString& path, const QByteArray& bytes)
{
    // isSymLink() is also true for a link whose target is gone. If the link cannot be removed,
    // nothing is written.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return tovana::Status::failure(u"%1: the link there cannot be removed"_s.arg(path));
    const auto written = tovana::StoredFile::replace(path, bytes);
    return written ? tovana::Status() : tovana::Status::failure(written.error());
}

} // namespace

ThemeDownload::ThemeDownload(tovana::HttpClient& http, tovana::SoundService& sound, QObject* parent)
    : QObject(parent), m_http(http), m_sound(sound)
{
}

tovana::Result<QString> ThemeDownload::start(const QString& site, const QString& name)
{
    // The running download is dropped before the new name is checked, so a refused name still ends
    // the old one.
    cancel();
    // Checked before a folder is made, since the name goes on to choose the folder and the server
    // address.
    if (const tovana::Status allowed = CalendarTheme::checkServerName(name); !allowed) {
        tovana::logLine(lcCalendar(), u"theme download refused: %1"_s.arg(allowed.error()));
        return tovana::Result<QString>::failure(allowed.error());
    }
    const tovana::Result<QString> folder = CalendarThemeFolders::makeUserFolderFor(name);
    if (!folder) {
        tovana::logLine(lcCalendar(), folder.error());
        m_sound.systemBeep();
        return folder;
    }
    m_site = site;
    m_name = name;
    m_folder = *folder;
    m_themeCnt = 0;
    // A fresh object for each download gives its handlers something to tell it apart by. The
    // former one is deleted from the event loop, not at once.
    m_transfer = new QObject(this);
    // Begun from the event loop, so nobody hears of it inside start().
    QTimer::singleShot(0, m_transfer, [this, transfer = m_transfer] {
        if (transfer != m_transfer)
            return;
        emit busyChanged(true);
        // A preview already on disk is announced like a fetched one, without asking the server.
        if (tovana::StoredFile::isRegularFile(CalendarTheme::previewPath(m_folder))) {
            emit previewReady(m_folder);
            nextMonth();
        } else {
            fetchPreview();
        }
    });
    return folder;
}

void ThemeDownload::cancel()
{
    if (!m_transfer)
        return;
    // Its requests are aborted with it, and their handlers never run (one
    // already on its way sees it is no longer the download's).
    m_transfer->deleteLater();
    // Cleared before the signal, so a handler of busyChanged finds no download running and a
    // nested cancel() returns at once.
    m_transfer = nullptr;
    tovana::debugLine(lcCalendar(), u"theme download abandoned: %1"_s.arg(m_name));
    emit busyChanged(false);
}

void ThemeDownload::fetchPreview()
{
    emit statusChanged(u"Downloading preview: %1"_s.arg(m_name));
    const QUrl address = ThemeServer::previewAddress(m_site, m_name);
    // A missing preview does not end the download: this path and the failed replies below all go
    // on to the months.
    if (address.isEmpty()) {
        tovana::logLine(lcCalendar(), u"Unable to create URL: %1"_s.arg(m_site));
        m_sound.systemBeep();
        emit statusChanged(u"Theme definition:"_s);
        nextMonth();
        return;
    }
    const QObject* transfer = m_transfer;
    m_http.get(pictureRequest(address), m_transfer, [this, address, transfer](const tovana::HttpReply& reply) {
        if (transfer != m_transfer)
            return;
        // The order matters: the status is looked at only once a reply with data has come, the
        // contents only for status 200, and the file is written only when the contents pass as a
        // picture.
        if (reply.error != tovana::HttpReply::Error::None || reply.body.isEmpty()) {
            tovana::logLine(lcCalendar(), u"Can't reach server: %1, no data returned, status %2"_s.arg(
                                              text(address), QString::number(reply.status)));
            m_sound.systemBeep();
        } else if (reply.status != 200) {
            tovana::logLine(lcCalendar(), u"error downloading preview URL %1:%2 - %3"_s.arg(
                                              text(address), QString::number(reply.status), reasonOf(reply)));
        } else if (const tovana::Status picture = CalendarTheme::checkPicture(reply.body); !picture) {
            tovana::logLine(lcCalendar(), u"preview not saved: %1 is %2"_s.arg(text(address), picture.error()));
            m_sound.systemBeep();
        } else if (const auto saved = tovana::StoredFile::replace(CalendarTheme::previewPath(m_folder), reply.body);
                   !saved) {
            tovana::logLine(lcCalendar(), u"error saving preview: %1"_s.arg(saved.error()));
            m_sound.systemBeep();
        } else {
            emit previewReady(m_folder);
        }
        emit statusChanged(u"Theme definition:"_s);
        nextMonth();
    });
}

void ThemeDownload::nextMonth()
{
    // A handler of the last signal may have abandoned the download.
    if (!m_transfer)
        return;
    // The counter starts at 0 and is raised first, so the first call handles month 1 and the call
    // after the last month finishes the download.
    if (++m_themeCnt > CalendarTheme::monthCount) {
        finish(Outcome::Finished);
        return;
    }
    const int month = m_themeCnt;
    emit statusChanged(u"Downloading: %1 of 12"_s.arg(month));
    const QString target = CalendarTheme::monthPath(m_folder, month);
    // A month whose picture can already be read is not fetched again, so starting a broken-off
    // theme once more fills in only what is lacking. A file that cannot be read is downloaded
    // anew.
    if (CalendarPictures::readPicture(target)) {
        emit monthReady(month, target);
        nextMonth();
        return;
    }
    const QUrl address = ThemeServer::monthAddress(m_site, m_name, month);
    if (address.isEmpty()) {
        tovana::logLine(lcCalendar(), u"Unable to create URL: %1"_s.arg(m_site));
        stop(true);
        return;
    }
    // The first try goes to monthFetched(), which may ask once more under another name.
    fetchMonth(address, month, &ThemeDownload::monthFetched);
}

void ThemeDownload::fetchMonth(const QUrl& address, int month, MonthHandler handler)
{
    tovana::HttpRequest request = pictureRequest(address);
    // A redirect is what the server says for a picture it does not have;
    // it is seen as such, not followed to some page that is no picture.
    request.followRedirects = false;
    const QObject* transfer = m_transfer;
    // The handler is a parameter so that both tries share the same request settings and the same
    // check for an abandoned download.
    m_http.get(request, m_transfer, [this, address, month, handler, transfer](const tovana::HttpReply& reply) {
        if (transfer == m_transfer)
            (this->*handler)(address, month, reply);
    });
}

void ThemeDownload::monthFetched(const QUrl& address, int month, const tovana::HttpReply& reply)
{
    if (hasPictureData(reply)) {
        save(address, month, reply);
        return;
    }
    const bool answered = reply.error == tovana::HttpReply::Error::None;
    // Only these two answers mean that the server lacks the picture under this name, and lead to a
    // second try with the upper-case month name. Other failures, such as no reply, a status of 500
    // or a 200 without data, stop the whole download.
    if (answered && (reply.status == 404 || reply.status == 302)) {
        tovana::logLine(lcCalendar(), u"%1 - %2 (%3)."_s.arg(text(address), reasonOf(reply),
                                                                    QString::number(reply.status)));
        const QUrl fallback = ThemeServer::monthAddress(m_site, m_name, month, ThemeServer::MonthName::UpperCase);
        if (fallback.isEmpty()) {
            tovana::logLine(lcCalendar(), u"Unable to create URL: %1"_s.arg(m_site));
            m_sound.systemBeep();
            nextMonth();
            return;
        }
        // The second try has its own handler, which never asks again, so a month costs at most two
        // requests.
        fetchMonth(fallback, month, &ThemeDownload::fallbackFetched);
        return;
    }
    tovana::logLine(lcCalendar(), u"no data returned for: %1,\nReason: %2 (%3)."_s.arg(
                                      text(address), reasonOf(reply), QString::number(reply.status)));
    stop(true);
}

void ThemeDownload::fallbackFetched(const QUrl& address, int month, const tovana::HttpReply& reply)
{
    if (hasPictureData(reply)) {
        save(address, month, reply);
        return;
    }
    tovana::logLine(lcCalendar(), u"no picture for month %1 of %2: %3 - %4 (%5)."_s.arg(
                                      QString::number(month), m_name, text(address), reasonOf(reply),
                                      QString::number(reply.status)));
    // Any failure of the second try skips just this month, without a beep; the following months
    // are still tried.
    nextMonth();
}

void ThemeDownload::save(const QUrl& address, int month, const tovana::HttpReply& reply)
{
    // A server may answer 200 with a page instead of a picture. Checking before the write keeps
    // such data from replacing a file in the theme's folder; the log names the content type to
    // show what came.
    if (const tovana::Status picture = CalendarTheme::checkPicture(reply.body); !picture) {
        tovana::logLine(lcCalendar(), u"not saved: %1 is %2 (%3 bytes of \"%4\")"_s.arg(
                                          text(address), picture.error(), QString::number(reply.body.size()),
                                          QString::fromLatin1(reply.header("Content-Type"))));
        stop(true);
        return;
    }
    const QString target = CalendarTheme::monthPath(m_folder, month);
    if (const tovana::Status saved = writePicture(target, reply.body); !saved) {
        tovana::logLine(lcCalendar(), u"error saving: %1"_s.arg(saved.error()));
        stop(false);
        return;
    }
    tovana::debugLine(lcCalendar(), u"saved: %1"_s.arg(target));
    // Sent only after the file is in place, so a receiver can load it from target straight away.
    emit monthReady(month, target);
    nextMonth();
}

void ThemeDownload::stop(bool beep)
{
    if (beep)
        m_sound.systemBeep();
    // Pictures saved before the stop stay in the folder, and the result counts them.
    finish(Outcome::Stopped);
}

void ThemeDownload::finish(Outcome outcome)
{
    if (!m_transfer)
        return;
    // The handler that got here belongs to m_transfer: it goes from the
    // event loop, after the handler has returned.
    m_transfer->deleteLater();
    m_transfer = nullptr;
    // The result is built before the signals below, so a handler that starts another download does
    // not change what finished reports. The pictures are counted from the folder, which includes
    // those that were there before this run.
    const Result result{outcome, m_folder, CalendarTheme::HasAllThemePicts(m_folder)};
    tovana::debugLine(lcCalendar(), u"theme: %1 - %2 out of 12 files"_s.arg(m_name, QString::number(result.pictures)));
    emit statusChanged(u"Theme definition:"_s);
    emit busyChanged(false);
    // Comes last, when the status text is reset and the busy state is off.
    emit finished(result);
}
