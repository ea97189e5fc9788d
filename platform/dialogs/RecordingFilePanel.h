#pragma once

#include "dialogs/FilePanel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tovana {

// File panels for tests: each one is kept until the test answers it, so a
// test can change things while a panel is up, as a user's slow choice would.
class RecordingFilePanel final : public FilePanel {
public:
    enum class Kind { Open, Save };
    struct Shown {
        Kind kind = Kind::Open;
        Request request;
        QPointer<QWidget> window;
        QPointer<QObject> context;
        bool hadContext = false;
        Done done;
    };

    void open(const Request& request, QWidget* window, QObject* context, Done done) override
    {
        keep(Kind::Open, request, window, context, std::move(done));
    }
    void save(const Request& request, QWidget* window, QObject* context, Done done) override
    {
        keep(Kind::Save, request, window, context, std::move(done));
    }

    const QList<Shown>& panels() const { return m_open; }
    // Chooses path in the oldest open panel (if its context still lives).
    void choose(const QString& path) { finish({true, false, path}); }
    // Cancels the oldest open panel.
    void cancel() { finish({}); }
    // Further panels cannot be shown.
    void refuse(bool refuse = true) { m_refuse = refuse; }

private:
    void keep(Kind kind, const Request& request, QWidget* window, QObject* context, Done done)
    {
        if (m_refuse) {
            done({false, true, {}});
            return;
        }
        m_open.append({kind, request, window, context, context != nullptr, std::move(done)});
    }
    void finish(const Choice& choice)
    {
        if (m_open.isEmpty())
            return;
        Shown shown = m_open.takeFirst();
        if (!shown.hadContext || shown.context)
            shown.done(choice);
    }

    QList<Shown> m_open;
    bool m_refuse = false;
};

} // namespace tovana
