#pragma once

#include "dialogs/AlertPanel.h"

#include <QList>
#include <QPointer>

namespace tovana {

// Alerts for tests: each one is kept until the test answers it, so a test can
// change things while an alert is up, as a user's slow answer would.
class RecordingAlertPanel final : public AlertPanel {
public:
    struct Shown {
        Alert alert;
        // The window of a sheet; null for a free-standing alert.
        QPointer<QWidget> window;
        bool sheet = false;
        QPointer<QObject> context;
        bool hadContext = false;
        Done done;
    };

    void show(const Alert& alert, QObject* context, Done done) override { keep(alert, nullptr, false, context, std::move(done)); }
    void showSheet(const Alert& alert, QWidget* window, QObject* context, Done done) override
    {
        keep(alert, window, true, context, std::move(done));
    }

    const QList<Shown>& open() const { return m_open; }
    // Answers the oldest open alert (if its context still lives).
    void answer(Answer answer)
    {
        if (m_open.isEmpty())
            return;
        Shown shown = m_open.takeFirst();
        if (!shown.hadContext || shown.context)
            shown.done(answer);
    }
    // Further alerts cannot be shown.
    void refuse(bool refuse = true) { m_refuse = refuse; }

private:
    void keep(const Alert& alert, QWidget* window, bool sheet, QObject* context, Done done)
    {
        if (m_refuse) {
            done(Answer::NotShown);
            return;
        }
        m_open.append({alert, window, sheet, context, context != nullptr, std::move(done)});
    }

    QList<Shown> m_open;
    bool m_refuse = false;
};

} // namespace tovana
