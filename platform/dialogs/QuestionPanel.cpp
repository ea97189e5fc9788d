#include "QuestionPanel.h"

#include "log/Log.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcDialogs, "tovana.dialogs")

} // namespace

namespace tovana {

namespace {

class WidgetQuestionPanel final : public QuestionPanel {
public:
    void ask(const QString& title, const QString& text, const QString& yes, const QString& no, QObject* context,
             Done done) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            logLine(lcDialogs(), u"The question \"%1\" cannot be shown: no graphical session"_s.arg(title));
            done(Answer::NotShown);
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
        // Not modal (set again just before showing, since message boxes make
        // themselves modal): the menu-bar server keeps serving the bar while
        // it is up.
        QPushButton* yesButton = box->addButton(yes, QMessageBox::YesRole);
        box->addButton(no, QMessageBox::NoRole);
        box->setDefaultButton(yesButton);
        box->setEscapeButton(box->buttons().constLast());

        QPointer<QMessageBox> guarded(box);
        QObject::connect(box, &QMessageBox::finished, context ? context : box, [box, yesButton, done] {
            done(box->clickedButton() == yesButton ? Answer::Yes : Answer::No);
        });
        if (context)
            QObject::connect(context, &QObject::destroyed, box, [guarded] {
                if (!guarded)
                    return;
                // Nobody is left to take the answer.
                QObject::disconnect(guarded, &QMessageBox::finished, nullptr, nullptr);
                guarded->close();
            });
        box->setModal(false);
        box->show();
        box->raise();
        box->activateWindow();
    }
};

} // namespace

QuestionPanel& QuestionPanel::system()
{
    static WidgetQuestionPanel panel;
    return panel;
}

} // namespace tovana
