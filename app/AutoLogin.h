#pragma once

#include "LoginItemSource.h"

#include <QString>

#include <functional>

// The main application leaves the user's login items at its first run: the
// entry that starts this very program (its path compared exactly, case
// included) is removed; should several, only the last one. The entry of any
// other program, the menu bar's own among them, stays.
//
// The lines these functions print go to `print` (standard output in the
// application), one text per call, each beginning with a line break.
namespace AutoLogin {

using Printer = std::function<void(const QString& text)>;

// The index of the last item whose program is path, or -1. Unreadable items
// and items that start no program are printed and skipped.
qsizetype IsAutoLaunch(const QList<LoginItemSource::Item>& items, const QString& path, const Printer& print);

// Removes the application at applicationPath from the login items of
// source. An empty path, or items that cannot be listed, change nothing.
// Returns 0, or 1 when the removal failed.
int RemoveAutoLogin(LoginItemSource& source, const QString& applicationPath, const Printer& print);

// Writes each text to standard output, as it comes.
void printToStandardOutput(const QString& text);

} // namespace AutoLogin
