#pragma once

#include "core/Result.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

class AbaxService;

// The calculator's three calculations of text on a bus (see AbaxBusNames.h):
// an object exported at abaxBus::path under the name abaxBus::service. Every
// text goes through the calculator's own check of pasted text, so however
// large or deep a caller's text is, it costs one length test. Main thread.
class AbaxBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.norvane.Tovana.Calculator")

public:
    // bus is the session bus in the application, a private one in tests.
    AbaxBusService(AbaxService& service, const QDBusConnection& bus, QObject* parent = nullptr);
    ~AbaxBusService() override;

    // Exports the object and asks for the name without waiting; done runs
    // later with success once the name is ours, or with why it is not (the
    // object is withdrawn then).
    void start(std::function<void(const tovana::Status&)> done);

public slots:
    Q_SCRIPTABLE bool ShowSelection(const QString& text);
    Q_SCRIPTABLE bool CalculateSelection(const QString& text);
    Q_SCRIPTABLE QString CalculateSelectionAndReturn(const QString& text);

private:
    void noteCaller(const char* method) const;

    AbaxService& m_service;
    QDBusConnection m_bus;
    bool m_exported = false;
};
