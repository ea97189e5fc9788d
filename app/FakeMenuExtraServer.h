#pragma once

#include "MenuExtraServer.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>

// A menu-bar server for tests, in this process. The test names the bundles
// it knows (path to identifier) and how the server treats each identifier;
// every call is recorded as a line ("add <path> <position>", "get <id>",
// "remove <id>") and answered later through the event loop, as the real
// server's calls are.
class FakeMenuExtraServer final : public MenuExtraServer {
public:
    void addMenuExtra(const QUrl& bundleFileUrl, int position, QObject* context, StatusHandler done) override
    {
        const QString path = bundleFileUrl.toLocalFile();
        calls << QStringLiteral("add %1 %2").arg(path).arg(position);
        if (beforeAdd)
            beforeAdd(path);
        const QString identifier = bundles.value(path);
        int status = 0;
        if (identifier.isEmpty() || refused.contains(identifier)
            || (needsEnabler.contains(identifier) && !loaded.contains(enabler)))
            status = 3;
        else if (int late = testsBeforeLoaded.value(identifier); late > 0)
            arriving.insert(identifier, late);
        else
            loaded.insert(identifier);
        answer(context, [done = std::move(done), status] { done(status); });
    }

    void getMenuExtra(const QString& identifier, QObject* context, RefHandler done) override
    {
        calls << QStringLiteral("get %1").arg(identifier);
        if (auto late = arriving.find(identifier); late != arriving.end() && --late.value() <= 0) {
            arriving.erase(late);
            loaded.insert(identifier);
        }
        const bool isLoaded = loaded.contains(identifier);
        answer(context, [done = std::move(done), isLoaded, identifier] {
            done(isLoaded ? 0 : 2, MenuExtraRef{isLoaded ? identifier : QString()});
        });
    }

    void removeMenuExtra(const MenuExtraRef& ref, QObject* context, StatusHandler done) override
    {
        calls << QStringLiteral("remove %1").arg(ref.identifier);
        const bool removed = loaded.remove(ref.identifier);
        answer(context, [done = std::move(done), removed] { done(removed ? 0 : 2); });
    }

    // The calls of one kind ("add", "get", "remove"), in order.
    QStringList callsOf(const QString& kind) const
    {
        QStringList found;
        for (const QString& call : calls)
            if (call.startsWith(kind + u' '))
                found << call;
        return found;
    }

    // Bundle path -> identifier of the bundles the server can load.
    QHash<QString, QString> bundles;
    QSet<QString> loaded;
    // Identifiers the server never loads.
    QSet<QString> refused;
    // Identifiers refused until the extra `enabler` is loaded (the maker check).
    QSet<QString> needsEnabler;
    QString enabler;
    // Identifiers that show as loaded only at the n-th test after their add.
    QHash<QString, int> testsBeforeLoaded;
    // Runs at each add, before the server decides (to look at what other
    // processes would see at that moment).
    std::function<void(const QString& path)> beforeAdd;
    QStringList calls;

private:
    template <typename Answer>
    static void answer(QObject* context, Answer&& answer)
    {
        QMetaObject::invokeMethod(context, std::forward<Answer>(answer), Qt::QueuedConnection);
    }

    QHash<QString, int> arriving;
};
