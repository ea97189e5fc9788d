/*
 * Turns loosely typed settings values into integers and booleans, and writes a domain out before a
 * callback runs. synchroniseThen queues the first attempt on the event loop; trySynchronise then
 * either finishes or arms a one-shot timer for the next attempt, passing the count along. The
 * callback is shared between attempts, but domain and clock are captured by reference, so both
 * must live until the last attempt.
 */
#include "SuiteSettings.h"

#include "SharedLog.h"

#include "TovanaPrefs.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "time/Timer.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace SuiteSettings {

namespace {

constexpr std::chrono::milliseconds retryInterval{250};
constexpr int maxRetries = 8;

void trySynchronise(tovana::SettingsDomain& domain, tovana::Clock& clock, const QPointer<QObject>& context,
                    const std::shared_ptr<std::function<void()>>& done, int tries)
{
    const tovana::Status synchronised = domain.synchronise();
    // tries runs from 0 to 8, so there are up to nine attempts with eight waits of 250 ms between
    // them, 2 s in all.
    if (synchronised || tries >= maxRetries) {
        if (!synchronised)
            tovana::logLine(lcShared(), u"The settings %1 are not written yet (%2); going on, they follow"_s.arg(
                                         domain.name(), synchronised.error()));
        if (context)
            (*done)();
        return;
    }
    if (!context)
        return;
    auto* retry = new tovana::Timer(clock, retryInterval, tovana::Timer::Repeat::Once, context);
    QObject::connect(retry, &tovana::Timer::fired, context, [&domain, &clock, context, done, tries, retry] {
        // The timer is still emitting fired here, so it must not be deleted directly.
        retry->deleteLater();
        trySynchronise(domain, clock, context, done, tries + 1);
    });
}

} // namespace

qint64 integerForKey(const tovana::SettingsDomain& domain, const QString& key)
{
    return AppPrefInteger(key, domain).value_or(0);
}

bool boolForKey(const tovana::SettingsDomain& domain, const QString& key)
{
    const std::optional<QVariant> value = domain.value(key);
    if (!value)
        return false;
    const int type = value->typeId();
    if (type == QMetaType::Bool)
        return value->toBool();
    // Compared as a double, so that 0.5 counts as true; cut to an integer it would be 0.
    if (tovana::PropertyList::isIntegerType(type) || tovana::PropertyList::isRealType(type))
        return value->toDouble() != 0.0;
    if (type == QMetaType::QString) {
        const QString text = value->toString().trimmed();
        if (text.compare(u"YES"_s, Qt::CaseInsensitive) == 0 || text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        // Other texts count by their number: "2" gives true, "0" false.
        return AppPrefInteger(key, domain).value_or(0) != 0;
    }
    return false;
}

void synchroniseThen(tovana::SettingsDomain& domain, tovana::Clock& clock, QObject* context,
                     std::function<void()> done)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(done));
    QPointer<QObject> guard(context);
    // From the event loop, so done never runs inside this call.
    QMetaObject::invokeMethod(
        context, [&domain, &clock, guard, shared] { trySynchronise(domain, clock, guard, shared, 0); },
        Qt::QueuedConnection);
}

} // namespace SuiteSettings
