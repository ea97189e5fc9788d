#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace tovana {

// How a dialog that never blocks answers whoever opened it, exactly once:
// when it finishes, with finish(result) (QDialog::Accepted, Rejected or the
// code given to done()); when it is destroyed unanswered (a sheet whose
// window went), with gone. When context is destroyed first, the dialog
// closes and nobody is answered. Call before the dialog is shown.
template <typename Answer>
void answerWhenFinished(QDialog* dialog, QObject* context, std::function<void(Answer)> done,
                        std::function<Answer(int result)> finish, Answer gone)
{
    struct Pending {
        std::function<void(Answer)> done;
        QPointer<QObject> context;
        bool hadContext = false;
        void answer(Answer value)
        {
            auto once = std::exchange(done, nullptr);
            if (once && (!hadContext || context))
                once(std::move(value));
        }
    };
    auto pending = std::make_shared<Pending>(Pending{std::move(done), context, context != nullptr});
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [pending, finish = std::move(finish)](int result) { pending->answer(finish(result)); });
    QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(),
                     [pending, gone = std::move(gone)] { pending->answer(gone); });
    if (context) {
        QPointer<QDialog> guarded(dialog);
        QObject::connect(context, &QObject::destroyed, dialog, [guarded, pending] {
            // Nobody is left to take the answer.
            pending->done = nullptr;
            if (guarded)
                guarded->close();
        });
    }
}

} // namespace tovana
