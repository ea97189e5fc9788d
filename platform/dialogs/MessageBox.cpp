#include "dialogs/MessageBox.h"

#include "dialogs/DialogAnswer.h"
#include "dialogs/DialogsLog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcDialogs, "tovana.dialogs")

namespace tovana {

bool openMessageBox(const MessageBoxRequest& request, QObject* context, std::function<void(int)> done)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || request.buttons.isEmpty())
        return false;
    auto* box = new QMessageBox(request.icon, request.title, request.text, QMessageBox::NoButton, request.window);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);

    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < request.buttons.size(); ++i) {
        QString text = request.buttons.at(i);
        text.replace(u'&', QStringLiteral("&&"));
        buttons.append(box->addButton(text, i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    // A message box is as wide as its text and buttons; without room for
    // the title as well, the window frame cuts the title short. The margin
    // is for the frame's own icon and buttons; a long title gets no more
    // than two thirds of the screen.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont titleFont = box->font();
        titleFont.setBold(true);
        const int titleWidth =
            std::min(QFontMetrics(titleFont).horizontalAdvance(request.title) + 8 * box->fontMetrics().height(),
                     box->screen()->availableGeometry().width() * 2 / 3);
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box->setDefaultButton(buttons.constFirst());
    box->setEscapeButton(buttons.constLast());

    // A sheet goes with its window; whoever waits still hears back, as for
    // Escape.
    const int escape = int(buttons.size()) - 1;
    answerWhenFinished<int>(box, context, std::move(done), [box, buttons, escape](int) {
        const int index = int(buttons.indexOf(static_cast<QPushButton*>(box->clickedButton())));
        return index < 0 ? escape : index;
    }, escape);
    // Window-modal on its window as a sheet; otherwise not modal at all, so
    // the rest of the program keeps working while it is up. Set just before
    // showing, since message boxes make themselves modal.
    box->setWindowModality(request.window ? Qt::WindowModal : Qt::NonModal);
    if (!request.window)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
    box->raise();
    box->activateWindow();
    return true;
}

} // namespace tovana
