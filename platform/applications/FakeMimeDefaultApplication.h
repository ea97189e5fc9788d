#pragma once

#include "applications/MimeDefaultApplication.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace tovana {

// Default applications for tests: each question is kept (asked), and
// answered from the event loop, never inside find(), with the entry set for
// its type in answers, or a failure for a type with none.
class FakeMimeDefaultApplication final : public MimeDefaultApplication {
public:
    void find(const QString& mimeType, QObject* context, Done done) override
    {
        asked.append(mimeType);
        const Result<DesktopEntry> answer =
            answers.contains(mimeType)
                ? Result<DesktopEntry>(answers.value(mimeType))
                : Result<DesktopEntry>::failure(QStringLiteral("no default application for ") + mimeType);
        QTimer::singleShot(0, context, [answer, done = std::move(done)] { done(answer); });
    }

    QHash<QString, DesktopEntry> answers;
    QStringList asked;
};

} // namespace tovana
