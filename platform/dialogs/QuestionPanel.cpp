/*
 * Asks a yes-or-no question through a two-button message box and maps the button's index to an
 * Answer.
 */
#include "QuestionPanel.h"

#include "dialogs/DialogsLog.h"
#include "dialogs/MessageBox.h"
#include "log/Log.h"

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

class WidgetQuestionPanel final : public QuestionPanel {
public:
    void ask(const QString& title, const QString& text, const QString& yes, const QString& no, QObject* context,
             Done done) override
    {
        // The order matters: yes comes first and so is the default, no comes last and so also
        // answers Escape and the close button.
        const MessageBoxRequest request{QMessageBox::Question, title, text, {yes, no}, nullptr};
        if (!openMessageBox(request, context, [done](int index) { done(index == 0 ? Answer::Yes : Answer::No); })) {
            logLine(lcDialogs(), u"The question \"%1\" cannot be shown: no graphical session"_s.arg(title));
            done(Answer::NotShown);
        }
    }
};

} // namespace

QuestionPanel& QuestionPanel::system()
{
    static WidgetQuestionPanel panel;
    return panel;
}

} // namespace tovana
