/*
 * Gets the theme list from a fresh cache file, or else from the server, with the cache at any age
 * as the last resort. load() picks the source, fetched() takes each outcome of the server's side
 * and writes the cache or falls back to it, and deliver() is the one place where done is called. A
 * running load keeps nothing in members: path, context and done travel along in the calls and the
 * lambda.
 */
#include "ThemeListLoader.h"

#include "CalendarLog.h"
#include "ThemeServer.h"

#include "http/HttpClient.h"
#include "plist/PropertyList.h"
#include "sound/SoundService.h"
#include "time/Clock.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

void logSkipped(const QStringList& skipped)
{
    for (const QString& line : skipped)
        tovana::logLine(lcCalendar(), u"theme list: ignored %1"_s.arg(line));
}

// The cache's list, whatever its age; nothing when there is none to read.
std::optional<QList<DownloadableTheme>> cachedList(const QString& path)
{
    const ThemeListCache::Read cache = ThemeListCache::read(path);
    if (cache.state == tovana::StoredFile::State::Missing)
        return std::nullopt;
    if (cache.state != tovana::StoredFile::State::Good) {
        tovana::logLine(lcCalendar(), u"theme list: the cache cannot be used (%1)"_s.arg(cache.reason));
        return std::nullopt;
    }
    logSkipped(cache.list.skipped);
    return cache.list.themes;
}

} // namespace

ThemeListLoader::ThemeListLoader(tovana::HttpClient& http, tovana::SoundService& sound, const tovana::Clock& clock,
                                 QObject* parent)
    : QObject(parent), m_http(http), m_sound(sound), m_clock(clock)
{
}

void ThemeListLoader::load(const QString& site, QObject* context, Done done)
{
    // Guarded from here on, since context may be deleted while the request is out. A null context
    // counts as gone, so done would never run.
    const QPointer<QObject> owner(context);
    const QString path = ThemeListCache::path();
    if (const std::optional<double> age = ThemeListCache::ageInDays(path, m_clock.now())) {
        tovana::debugLine(lcCalendar(), u"themes.plist Last Modified: %1 - %2 days old\n"_s.arg(
                                            path, QString::number(*age, 'f', 2)));
        if (ThemeListCache::isFresh(*age)) {
            // A file can be young and still unusable; cachedList() then gives nothing and control
            // falls through to the server.
            if (std::optional<QList<DownloadableTheme>> list = cachedList(path)) {
                deliver(list, owner, done);
                return;
            }
        }
    }

    tovana::logLine(lcCalendar(), u"downloading Tovana Theme list..."_s);
    const QUrl address = ThemeServer::listAddress(site);
    if (address.isEmpty()) {
        tovana::logLine(lcCalendar(), u"Unable to create URL: %1"_s.arg(site));
        // Status 0 with no reason stands for a request that was not made; going through fetched()
        // still gives an old cache its chance.
        fetched(path, std::nullopt, 0, {}, owner, done);
        return;
    }
    tovana::HttpRequest request{address};
    request.maxBytes = ThemeListCache::maxListBytes;
    m_http.get(request, this, [this, path, owner, done](const tovana::HttpReply& reply) {
        if (reply.error != tovana::HttpReply::Error::None) {
            fetched(path, std::nullopt, 0, reply.reason, owner, done);
            return;
        }
        const tovana::Result<QVariant> value = tovana::PropertyList::parse(reply.body);
        using Parsed = tovana::Result<ThemeListCache::Parsed>;
        // A body that does not parse and a value that is no array end in the same kind of error,
        // so both lead to the cache, whatever the HTTP status was.
        const Parsed list = value ? ThemeListCache::fromPropertyList(*value) : Parsed::failure(value.error());
        if (!list) {
            fetched(path, std::nullopt, reply.status, list.error(), owner, done);
            return;
        }
        logSkipped(list->skipped);
        fetched(path, list->themes, reply.status, {}, owner, done);
    });
}

void ThemeListLoader::fetched(const QString& path, const std::optional<QList<DownloadableTheme>>& list, int status,
                              const QString& reason, const QPointer<QObject>& context, const Done& done)
{
    if (!list) {
        const QString why = reason.isEmpty() ? QString() : u", "_s + reason;
        tovana::logLine(lcCalendar(),
                        u"theme list: none from the server (status %1%2); using the cache"_s.arg(status).arg(why));
        deliver(cachedList(path), context, done);
        return;
    }
    if (status == 200) {
        // Read just before writing, because write() needs the file's present state; a cache that
        // was too old has not been read at all by this time.
        const ThemeListCache::Read current = ThemeListCache::read(path);
        if (const tovana::Status saved = ThemeListCache::write(path, *list, current.state, m_clock); !saved) {
            tovana::logLine(lcCalendar(), u"error saving themes list: %1"_s.arg(saved.error()));
            m_sound.systemBeep();
        } else {
            tovana::debugLine(lcCalendar(), u"Saved themes list at: %1"_s.arg(path));
        }
    } else {
        tovana::debugLine(lcCalendar(), u"List missing HTTP status %1 - %2"_s.arg(status).arg(path));
    }
    // Reached after a failed write too: the list is delivered even when it could not be kept.
    deliver(list, context, done);
}

void ThemeListLoader::deliver(const std::optional<QList<DownloadableTheme>>& list, const QPointer<QObject>& context,
                              const Done& done)
{
    // From the event loop, as a reply from the server would come, so the
    // caller never hears of the list inside its own call.
    QTimer::singleShot(0, this, [list, context, done] {
        // Tested when the timer fires, not when it is set, as context may go in between. The
        // lambda holds its own copies of list and done, since the references passed in may end
        // before then.
        if (context)
            done(list);
    });
}
