#pragma once

#include "clipboardmanager/ClipboardApplication.h"

#include <QList>
#include <QPointer>
#include <QTimer>

namespace tovana {

// A clipboard manager for tests: it is in whatever state the test puts it,
// answers with the contents the test gives it (through the event loop, as
// the real one does), or stays silent, and records every call.
class FakeClipboardApplication final : public ClipboardApplication {
public:
    struct Call {
        QString command; // "state", "contents", "cut", "copy", "paste", "clipset", "launch"
        int index = -1;
        bool operator==(const Call&) const = default;
    };

    QString name() const override { return QStringLiteral("Clipper"); }
    QUrl productPage() const override { return QUrl(QStringLiteral("https://clipper.example/download/")); }

    void state(QObject* context, StateDone done) override
    {
        m_calls.append({QStringLiteral("state")});
        later(context, [this, done] { done(m_state); });
    }
    void contents(QObject* context, ContentsDone done) override
    {
        m_calls.append({QStringLiteral("contents")});
        if (m_silent) // a program that never answers: the real peer's time-out
            later(context, [done] { done(std::nullopt); });
        else
            later(context, [this, done] { done(m_contents); });
    }
    void cut(int clip) override { m_calls.append({QStringLiteral("cut"), clip}); }
    void copy(int clip) override { m_calls.append({QStringLiteral("copy"), clip}); }
    void paste(int clip) override { m_calls.append({QStringLiteral("paste"), clip}); }
    void chooseClipSet(int clipSet) override { m_calls.append({QStringLiteral("clipset"), clipSet}); }
    void launch() override
    {
        m_calls.append({QStringLiteral("launch")});
        if (m_startsOnLaunch)
            m_state = State::InBackground;
    }

    void setState(State state) { m_state = state; }
    void setContents(const Contents& contents) { m_contents = contents; }
    // Contents requests go unanswered (answered as failed).
    void setSilent(bool silent) { m_silent = silent; }
    void setStartsOnLaunch(bool starts) { m_startsOnLaunch = starts; }

    const QList<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    template <typename F>
    static void later(QObject* context, F f)
    {
        QTimer::singleShot(0, context, f);
    }

    State m_state = State::NotInstalled;
    Contents m_contents;
    bool m_silent = false;
    bool m_startsOnLaunch = false;
    QList<Call> m_calls;
};

} // namespace tovana
