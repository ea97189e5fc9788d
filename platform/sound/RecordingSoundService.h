#pragma once

#include "sound/SoundPlayback.h"
#include "sound/SoundService.h"
#include "time/Clock.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tovana {

// A sound service for tests: nothing is played. Every playing is kept, in
// order, with the clock's time when it started, and stays running until the
// test ends it with finish() or finishAll(). Beeps are kept as times.
//
// Which files count as playable: by default the real check
// (SoundService::checkSoundFile: the file exists and looks like a sound
// file); after acceptOnly(paths), exactly those paths, whether they exist or
// not.
class RecordingSoundService final : public SoundService {
public:
    struct Play {
        QString path;
        QDateTime startedAt;
        bool running = true;
        bool stopped = false;                // ended by SoundPlayback::stop()
        std::optional<bool> success = {};    // how finish() ended it
    };

    explicit RecordingSoundService(Clock& clock) : m_clock(clock) {}
    ~RecordingSoundService() override
    {
        // Playings may outlive the service; they end silently then.
        for (Playback* playback : m_playbacks) {
            if (playback)
                playback->detach();
        }
    }
    RecordingSoundService(const RecordingSoundService&) = delete;
    RecordingSoundService& operator=(const RecordingSoundService&) = delete;

    Status checkFile(const QString& path) const override
    {
        if (!m_accepted)
            return checkSoundFile(path);
        return m_accepted->contains(path) ? Status() : Status::failure(QStringLiteral("not among the accepted files"));
    }

    std::unique_ptr<SoundPlayback> start(const QString& path) override
    {
        m_plays.append({path, m_clock.now()});
        auto playback = std::make_unique<Playback>(*this, m_plays.size() - 1);
        m_playbacks.append(playback.get());
        return playback;
    }

    void systemBeep() override { m_beeps.append(m_clock.now()); }

    void acceptOnly(const QStringList& paths) { m_accepted = paths; }

    // Ends the earliest running playing of path (ended(success) is sent
    // before this returns). Returns whether one was running.
    bool finish(const QString& path, bool success)
    {
        for (qsizetype i = 0; i < m_plays.size(); ++i) {
            if (m_plays[i].running && m_plays[i].path == path) {
                end(i, success);
                return true;
            }
        }
        return false;
    }

    // Ends every playing running when it is called, oldest first (playings
    // that finished() handlers start meanwhile keep running, as the next
    // stroke of an hour would). Returns how many it ended.
    int finishAll(bool success)
    {
        int count = 0;
        const qsizetype known = m_plays.size();
        for (qsizetype i = 0; i < known; ++i) {
            if (m_plays[i].running) {
                end(i, success);
                ++count;
            }
        }
        return count;
    }

    const QList<Play>& plays() const { return m_plays; }
    // The paths of every playing started so far, in order.
    QStringList playedPaths() const
    {
        QStringList out;
        for (const Play& p : m_plays)
            out << p.path;
        return out;
    }
    QStringList runningPaths() const
    {
        QStringList out;
        for (const Play& p : m_plays) {
            if (p.running)
                out << p.path;
        }
        return out;
    }
    const QList<QDateTime>& beeps() const { return m_beeps; }

private:
    class Playback final : public SoundPlayback {
    public:
        Playback(RecordingSoundService& owner, qsizetype index) : m_owner(&owner), m_index(index) {}
        ~Playback() override
        {
            if (m_owner)
                m_owner->forget(m_index);
        }
        void stop() override
        {
            if (m_owner && m_owner->m_plays[m_index].running) {
                m_owner->m_plays[m_index].running = false;
                m_owner->m_plays[m_index].stopped = true;
            }
        }
        void sendEnded(bool success) { emit ended(success); }
        void detach() { m_owner = nullptr; }

    private:
        RecordingSoundService* m_owner;
        qsizetype m_index;
    };

    void end(qsizetype index, bool success)
    {
        m_plays[index].running = false;
        m_plays[index].success = success;
        if (Playback* playback = m_playbacks[index])
            playback->sendEnded(success);
    }

    void forget(qsizetype index)
    {
        m_playbacks[index] = nullptr;
        // A playing whose owner dropped it without stop() just ends silently.
        m_plays[index].running = false;
    }

    Clock& m_clock;
    QList<Play> m_plays;
    QList<Playback*> m_playbacks;
    QList<QDateTime> m_beeps;
    std::optional<QStringList> m_accepted;
};

} // namespace tovana
