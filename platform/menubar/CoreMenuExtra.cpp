#include "CoreMenuExtra.h"

#include "MenuBarClient.h"

#include <QLoggingCategory>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCoreMenuExtra, "tovana.menubar.client")

} // namespace

int CoreMenuExtraAddMenuExtra(const QUrl& bundleFileUrl, int position)
{
    if (!bundleFileUrl.isLocalFile()) {
        qCWarning(lcCoreMenuExtra).noquote()
            << u"Menu extras are added by the file address of their bundle, not \"%1\""_s.arg(bundleFileUrl.toString());
        return int(tovana::MenuBarStatus::BadRequest);
    }
    QString path = bundleFileUrl.toLocalFile();
    // File addresses of folders often end in '/'.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return int(tovana::MenuBarClient().addMenuExtra(path, position));
}

int CoreMenuExtraGetMenuExtra(const QString& identifier, MenuExtraRef* ref)
{
    const tovana::MenuBarStatus status = tovana::MenuBarClient().getMenuExtra(identifier);
    if (ref)
        ref->identifier = status == tovana::MenuBarStatus::Ok ? identifier : QString();
    return int(status);
}

int CoreMenuExtraRemoveMenuExtra(const MenuExtraRef& ref)
{
    return int(tovana::MenuBarClient().removeMenuExtra(ref.identifier));
}
