#include "AlertPanel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <array>

namespace tovana {

namespace {

class WidgetAlertPanel final : public AlertPanel {
public:
    void show(const Alert& alert, QObject* context, Done done) override { open(alert, nullptr, context, std::move(done)); }
    void showSheet(const Alert& alert, QWidget* window, QObject* context, Done done) override
    {
        open(alert, window, context, std::move(done));
    }

private:
    static void open(const Alert& alert, QWidget* window, QObject* context, Done done)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            done(Answer::NotShown);
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Warning, alert.title, alert.message, QMessageBox::NoButton, window);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (!window)
            box->setWindowFlag(Qt::WindowStaysOnTopHint);

        std::array<QPushButton*, 3> buttons{};
        const std::array<const QString*, 3> texts{&alert.first, &alert.second, &alert.third};
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (i == 0 || !texts[i]->isEmpty())
                buttons[i] = box->addButton(*texts[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        box->setDefaultButton(buttons[0]);
        box->setEscapeButton(box->buttons().constLast());

        QObject::connect(box, &QMessageBox::finished, context ? context : box, [box, buttons, done] {
            const auto* clicked = box->clickedButton();
            Answer answer = Answer::First;
            if (clicked && clicked == buttons[1])
                answer = Answer::Second;
            else if (clicked && clicked == buttons[2])
                answer = Answer::Third;
            done(answer);
        });
        if (context) {
            QPointer<QMessageBox> guarded(box);
            QObject::connect(context, &QObject::destroyed, box, [guarded] {
                if (!guarded)
                    return;
                // Nobody is left to take the answer.
                QObject::disconnect(guarded, &QMessageBox::finished, nullptr, nullptr);
                guarded->close();
            });
        }
        // Window-modal on its window as a sheet; otherwise not modal at all,
        // so the rest of the program keeps working while it is up. Set just
        // before showing, since message boxes make themselves modal.
        box->setWindowModality(window ? Qt::WindowModal : Qt::NonModal);
        box->show();
        box->raise();
        box->activateWindow();
    }
};

} // namespace

AlertPanel& AlertPanel::system()
{
    static WidgetAlertPanel panel;
    return panel;
}

} // namespace tovana
