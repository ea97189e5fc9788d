/*
 * Puts the calculator's text calculations on a D-Bus connection. start() exports the object, then
 * asks the bus daemon for the service name; the answer comes later and either reports success or
 * withdraws the object. Each exported slot notes its caller and passes the text on to AbaxService,
 * whose result becomes the reply.
 */
#include "AbaxBusService.h"

#include "AbaxBusNames.h"
#include "AbaxService.h"
#include "CalculatorLog.h"

#include "statusnotifier/BusCalls.h"

using namespace Qt::StringLiterals;

namespace {

// RequestName's flag and answers (the values the bus defines).
constexpr uint doNotQueue = 4;
constexpr uint primaryOwner = 1;
constexpr uint alreadyOwner = 4;

} // namespace

AbaxBusService::AbaxBusService(AbaxService& service, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_service(service), m_bus(bus)
{
}

AbaxBusService::~AbaxBusService()
{
    if (m_exported)
        m_bus.unregisterObject(abaxBus::path);
}

void AbaxBusService::start(std::function<void(const tovana::Status&)> done)
{
    // This failure and the next call done before start() returns; the outcome of the name request
    // is reported from the reply.
    if (!m_bus.isConnected()) {
        done(tovana::Status::failure(u"no session bus"_s));
        return;
    }
    // Exported before the name is requested, so a program that sees the name appear finds the
    // object already there.
    m_exported = m_bus.registerObject(abaxBus::path, this, QDBusConnection::ExportScriptableSlots);
    if (!m_exported) {
        done(tovana::Status::failure(u"the object %1 is taken"_s.arg(abaxBus::path)));
        return;
    }
    tovana::statusNotifier::whenAnswered(
        m_bus, tovana::statusNotifier::busDaemonCall(u"RequestName"_s, {abaxBus::service, doNotQueue}), this,
        [this, done = std::move(done)](const QDBusMessage& reply) {
            // A reply without arguments gives 0 here, which matches neither accepted answer. Since
            // doNotQueue is set, a name held by another program is refused at once instead of
            // being granted some time later.
            const uint answer = reply.arguments().value(0).toUInt();
            if (reply.type() == QDBusMessage::ReplyMessage && (answer == primaryOwner || answer == alreadyOwner)) {
                done({});
                return;
            }
            m_bus.unregisterObject(abaxBus::path);
            // Cleared so that the destructor does not unregister the path a second time.
            m_exported = false;
            done(tovana::Status::failure(reply.type() == QDBusMessage::ErrorMessage
                                             ? reply.errorMessage()
                                             : u"another program holds %1"_s.arg(abaxBus::service)));
        });
}

void AbaxBusService::noteCaller(const char* method) const
{
    // Who asked, never what: the text is whatever the user had selected.
    if (calledFromDBus())
        tovana::debugLine(lcCalculator(), u"%1 from %2"_s.arg(QLatin1StringView(method), message().service()), 1);
}

bool AbaxBusService::ShowSelection(const QString& text)
{
    noteCaller("ShowSelection");
    return m_service.showSelection(text);
}

bool AbaxBusService::CalculateSelection(const QString& text)
{
    noteCaller("CalculateSelection");
    return m_service.calculateSelection(text);
}

QString AbaxBusService::CalculateSelectionAndReturn(const QString& text)
{
    noteCaller("CalculateSelectionAndReturn");
    return m_service.calculateSelectionAndReturn(text);
}
