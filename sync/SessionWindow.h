#pragma once

#include <QString>

class QWidget;

// What the online storage's session controllers ask of the window they
// serve: its log and status line, its alerts, its spinner, and the quota and
// attribute displays. MainWindowController is one; tests record.
class SessionWindow {
public:
    virtual ~SessionWindow() = default;

    // Sets the status line to text and appends text to the log.
    virtual void logString(const QString& text) = 0;
    // The error sheet with "Transaction has failed".
    virtual void showErrorAlert() = 0;
    virtual void showErrorAlertWithString(const QString& text) = 0;
    virtual void startProgressSpinner() = 0;
    virtual void stopProgressSpinner() = 0;
    // The quota bar's maximum and value (bytes) and its text (also its tool tip).
    virtual void showQuota(double quotaBytes, double usedBytes, const QString& text) = 0;
    // The attributes field.
    virtual void showAttributes(const QString& text) = 0;
    // The window progress windows belong to; null for none.
    virtual QWidget* windowWidget() = 0;
};
