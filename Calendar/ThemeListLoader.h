#pragma once

#include "ThemeListCache.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tovana {
class Clock;
class HttpClient;
class SoundService;
} // namespace tovana

// Obtains the list of themes the theme server offers, through the cache
// file (ThemeListCache::path()):
//  1. a cache at most seven days old (on the clock) is used without asking
//     the server;
//  2. otherwise the list is fetched from ThemeServer::listAddress(site); a
//     reply that holds a list is used, and kept in the cache when its status
//     is 200 (a failed write is logged, with a beep);
//  3. when no list came (no answer, no property-list array in it), the cache
//     is used whatever its age; without one there is no list.
// Entries the list refuses (ThemeListCache) are logged and left out.
//
// Nothing waits: the request runs from the event loop, and done runs later
// on the main thread, never before load() returns and not once context (or
// the loader) is gone. Main thread only.
class ThemeListLoader : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const std::optional<QList<DownloadableTheme>>& list)>;

    ThemeListLoader(tovana::HttpClient& http, tovana::SoundService& sound, const tovana::Clock& clock,
                    QObject* parent = nullptr);

    // site is the theme server's (themeServerSite() of the suite settings).
    void load(const QString& site, QObject* context, Done done);

private:
    void fetched(const QString& path, const std::optional<QList<DownloadableTheme>>& list, int status,
                 const QString& reason, const QPointer<QObject>& context, const Done& done);
    void deliver(const std::optional<QList<DownloadableTheme>>& list, const QPointer<QObject>& context,
                 const Done& done);

    tovana::HttpClient& m_http;
    tovana::SoundService& m_sound;
    const tovana::Clock& m_clock;
};
