/*
 * Turns free functions into asynchronous MenuBarClient calls and hands the resulting status on as
 * a plain int. A call without a context or a handler ends in a warning, as there is nobody to
 * answer. The client is a temporary in each function: the pending call belongs to the context
 * object, not to the client.
 */
#include "CoreMenuExtra.h"

#include "MenuBarClient.h"
#include "MenuBarLog.h"

#include <QMetaObject>
#include <QObject>
#include <QUrl>

using namespace Qt::StringLiterals;

void CoreMenuExtraAddMenuExtra(const QUrl& bundleFileUrl, int position, QObject* context,
                               MenuExtraStatusHandler done)
{
    if (!context || !done) {
        qCWarning(lcMenuBarClient) << "CoreMenuExtraAddMenuExtra needs a context object and a handler";
        return;
    }
    if (!bundleFileUrl.isLocalFile()) {
        qCWarning(lcMenuBarClient).noquote()
            << u"Menu extras are added by the file address of their bundle, not \"%1\""_s.arg(bundleFileUrl.toString());
        // Queued, so that this refusal too reaches the handler after the call has returned.
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(int(tovana::MenuBarStatus::BadRequest)); }, Qt::QueuedConnection);
        return;
    }
    // "/a/B.bundle//" becomes "/a/B.bundle", while a lone "/" is kept rather than cut to an empty
    // path.
    QString path = bundleFileUrl.toLocalFile();
    // File addresses of folders often end in '/'.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    tovana::MenuBarClient().addMenuExtra(path, position, context,
                                         [done = std::move(done)](tovana::MenuBarStatus status) { done(int(status)); });
}

void CoreMenuExtraGetMenuExtra(const QString& identifier, QObject* context, MenuExtraRefHandler done)
{
    if (!context || !done) {
        qCWarning(lcMenuBarClient) << "CoreMenuExtraGetMenuExtra needs a context object and a handler";
        return;
    }
    tovana::MenuBarClient().getMenuExtra(identifier, context,
                                         [identifier, done = std::move(done)](tovana::MenuBarStatus status) {
                                             // The client reports a status alone, so the reference
                                             // is built from the identifier asked for, and only on
                                             // Ok.
                                             const bool loaded = status == tovana::MenuBarStatus::Ok;
                                             done(int(status), MenuExtraRef{loaded ? identifier : QString()});
                                         });
}

void CoreMenuExtraRemoveMenuExtra(const MenuExtraRef& ref, QObject* context, MenuExtraStatusHandler done)
{
    if (!context || !done) {
        qCWarning(lcMenuBarClient) << "CoreMenuExtraRemoveMenuExtra needs a context object and a handler";
        return;
    }
    // An empty ref needs no check here: the client answers it with BadRequest.
    tovana::MenuBarClient().removeMenuExtra(ref.identifier, context,
                                            [done = std::move(done)](tovana::MenuBarStatus status) { done(int(status)); });
}
