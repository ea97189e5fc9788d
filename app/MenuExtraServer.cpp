#include "MenuExtraServer.h"

#include <QUrl>

namespace {

class SessionMenuExtraServer final : public MenuExtraServer {
public:
    void addMenuExtra(const QUrl& bundleFileUrl, int position, QObject* context, StatusHandler done) override
    {
        CoreMenuExtraAddMenuExtra(bundleFileUrl, position, context, std::move(done));
    }
    void getMenuExtra(const QString& identifier, QObject* context, RefHandler done) override
    {
        CoreMenuExtraGetMenuExtra(identifier, context, std::move(done));
    }
    void removeMenuExtra(const MenuExtraRef& ref, QObject* context, StatusHandler done) override
    {
        CoreMenuExtraRemoveMenuExtra(ref, context, std::move(done));
    }
};

} // namespace

MenuExtraServer& MenuExtraServer::system()
{
    static SessionMenuExtraServer server;
    return server;
}
