#pragma once

#include "ApplicationLauncher.h"
#include "ToDoServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// What the to-do extra asks of the main application ("Tovana 2"), which it
// lies inside: the calculator and the to-do help page. The main application
// is brought to the front when it runs, or started from its bundle and
// waited for (see ApplicationLauncher), before the request is posted.
class ToDoRequests : public QObject {
    Q_OBJECT

public:
    // extraBundlePath is the to-do extra's own bundle, inside the main
    // application's. services must outlive the requests.
    ToDoRequests(ToDoServices& services, const QString& extraBundlePath, QObject* parent = nullptr);
    ~ToDoRequests() override;

    // Posts "TovanaShowCalculatorNotification" (no object) once the main
    // application runs, or once the wait for it ran out.
    void TovanaCalculator();
    // Opens "TovanaTodoIndex.html" from the main application's help folder;
    // a missing page (or main application) is logged and beeps.
    void TovanaHelp();

    // The main application's bundle: the extra's path up to its first
    // "Tovana 2.app" (any case); none when the extra is not inside one.
    std::optional<QString> getTovanaPath() const;

private:
    ApplicationLauncher::Target tovanaTarget() const;
    void notifyTovana2(const QString& name);

    ToDoServices& m_services;
    QString m_extraBundlePath;
    QPointer<ApplicationLauncher> m_launcher; // child
};
