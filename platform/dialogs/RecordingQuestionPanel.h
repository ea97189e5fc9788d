#pragma once

#include "dialogs/QuestionPanel.h"

#include <QList>
#include <QPointer>

namespace tovana {

// Questions for tests: each one is kept until the test answers it, so a test
// can change things while a question is up, as a user's slow answer would.
class RecordingQuestionPanel final : public QuestionPanel {
public:
    struct Question {
        QString title;
        QString text;
        QString yes;
        QString no;
        QPointer<QObject> context;
        bool hadContext = false;
        Done done;
    };

    void ask(const QString& title, const QString& text, const QString& yes, const QString& no, QObject* context,
             Done done) override
    {
        if (m_refuse) {
            done(Answer::NotShown);
            return;
        }
        m_open.append({title, text, yes, no, context, context != nullptr, std::move(done)});
    }

    const QList<Question>& open() const { return m_open; }
    // Answers the oldest open question (if its context still lives).
    void answer(Answer answer)
    {
        if (m_open.isEmpty())
            return;
        Question question = m_open.takeFirst();
        if (!question.hadContext || question.context)
            question.done(answer);
    }
    // Further questions cannot be shown.
    void refuse(bool refuse = true) { m_refuse = refuse; }

private:
    QList<Question> m_open;
    bool m_refuse = false;
};

} // namespace tovana
