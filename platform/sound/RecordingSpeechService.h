#pragma once

#include "sound/SpeechService.h"
#include "time/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tovana {

// A speech service for tests: nothing is spoken; every text is kept, in
// order, as the real service would say it (cut by spokenUtf8()), with the
// clock's time of the call.
class RecordingSpeechService final : public SpeechService {
public:
    struct Utterance {
        QString text;
        QDateTime at;
        friend bool operator==(const Utterance&, const Utterance&) = default;
    };

    explicit RecordingSpeechService(Clock& clock) : m_clock(clock) {}

    void speak(const QString& text) override
    {
        m_spoken.append({QString::fromUtf8(spokenUtf8(text)), m_clock.now()});
    }

    const QList<Utterance>& spoken() const { return m_spoken; }
    QStringList texts() const
    {
        QStringList out;
        for (const Utterance& u : m_spoken)
            out << u.text;
        return out;
    }

private:
    Clock& m_clock;
    QList<Utterance> m_spoken;
};

} // namespace tovana
