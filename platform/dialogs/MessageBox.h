#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

namespace tovana {

// What the alert and question panels have in common: a message box that
// never blocks, with one to three buttons, whose answer is the index of the
// button chosen.
struct MessageBoxRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    // Shown as plain text, as are the buttons (an '&' is an ampersand, not
    // a mnemonic).
    QString text;
    // The first is the default (Return), the last answers Escape and the
    // window's close button.
    QStringList buttons;
    // A sheet's window, which takes no other input while the box is up; null
    // for a free-standing box above every other window, brought to the
    // front.
    QWidget* window = nullptr;
};

// Shows the box and returns at once; done gets the index of the button
// chosen, once. When context is destroyed first, the box closes and done is
// not called; when a sheet's window goes first, the box answers as Escape
// does. False, and nothing shown, without a QApplication.
bool openMessageBox(const MessageBoxRequest& request, QObject* context, std::function<void(int)> done);

} // namespace tovana
