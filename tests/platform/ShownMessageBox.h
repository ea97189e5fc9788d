#pragma once

#include <QApplication>
#include <QMessageBox>

// The message box up now (an alert, a sheet or a question), or null.
inline QMessageBox* shownMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}
