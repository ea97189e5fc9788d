/*
 * Shows alerts as message boxes and translates the index of the chosen button back into First,
 * Second or Third. Both entry points end in one static open(), where a null window means
 * free-standing.
 */
#include "AlertPanel.h"

#include "dialogs/DialogsLog.h"
#include "dialogs/MessageBox.h"
#include "log/Log.h"

using namespace Qt::StringLiterals;

namespace tovana {

namespace {

class WidgetAlertPanel final : public AlertPanel {
public:
    void show(const Alert& alert, QObject* context, Done done) override
    {
        open(alert, nullptr, context, std::move(done));
    }
    void showSheet(const Alert& alert, QWidget* window, QObject* context, Done done) override
    {
        open(alert, window, context, std::move(done));
    }

private:
    static void open(const Alert& alert, QWidget* window, QObject* context, Done done)
    {
        // An empty second button leaves it out but keeps a third in its place.
        QStringList buttons{alert.first};
        // Kept parallel to buttons: with an empty second text, answers holds First and Third, so
        // index 1 gives Third.
        QList<Answer> answers{Answer::First};
        for (const auto& [text, answer] : {std::pair{&alert.second, Answer::Second}, {&alert.third, Answer::Third}})
            if (!text->isEmpty()) {
                buttons.append(*text);
                answers.append(answer);
            }
        const MessageBoxRequest request{QMessageBox::Information, alert.title, alert.message, buttons, window};
        // The callback outlives this call, so it holds copies; done is copied rather than moved
        // because the branch below still needs it.
        if (!openMessageBox(request, context, [answers, done](int index) { done(answers.at(index)); })) {
            logLine(lcDialogs(), u"The alert \"%1\" cannot be shown: no graphical session"_s.arg(alert.title));
            done(Answer::NotShown);
        }
    }
};

} // namespace

AlertPanel& AlertPanel::system()
{
    static WidgetAlertPanel panel;
    return panel;
}

} // namespace tovana
