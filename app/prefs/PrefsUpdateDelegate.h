#pragma once

#include "Tovana2Services.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QLabel;
class QProgressBar;
class QWidget;
class kelGetData;
struct VersionCheckResult;

// The update-check panel, one per application: a small window with the
// suite's version, a spinner while a check runs, "Check Now" and the
// feedback mail. A check asks the version reply at the "VersionCheckAddress"
// setting; its result comes as an alert whose buttons open the download or
// the product page (web addresses only) in the user's browser, its errors as
// a sheet on the panel. Nothing here waits: the application goes on while a
// check runs and while its alerts are up.
class PrefsUpdateDelegate : public QObject {
    Q_OBJECT

public:
    explicit PrefsUpdateDelegate(const Tovana2Services& services, QObject* parent = nullptr);
    ~PrefsUpdateDelegate() override;

    // Brings the panel's window to the front.
    void showPanel();
    // Starts a check of the suite's version (in lower case).
    void CheckForUpdates();
    // The feedback e-mail for "Tovana 2".
    void SendFeedBackViaMail();

    QWidget* window() const;
    // Whether the spinner turns: a check has started and not answered yet.
    bool isChecking() const;
    kelGetData& fetcher() const { return *macPAD; }

private:
    void macPADCheckFinished(const VersionCheckResult& result);
    void macPADErrorOccurred(const VersionCheckResult& result);
    void IPCheckFinished(const QString& address);
    void stopSpinner();
    QString localized(const QString& key) const;

    Tovana2Services m_services;
    kelGetData* macPAD; // child
    std::unique_ptr<QWidget> m_window;
    QProgressBar* QueryProgress = nullptr; // in m_window
    QLabel* m_status = nullptr;           // in m_window
};
