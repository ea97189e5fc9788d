/*
 * Turns bus calls into calls on the host and the bar, and their results into plain ints and lists.
 * It keeps no state of the extras itself, so each answer reflects the host at that moment.
 * Malformed arguments are answered with BadRequest before the host or the bar acts on them.
 */
#include "MenuBarService.h"

#include "MenuBarWindow.h"
#include "MenuExtraHost.h"
#include "MenuText.h"
#include "StatusNotifierHost.h"

#include "menubar/StatusBar.h"

#include "ServerLog.h"

#include <QDir>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace tovana {

MenuBarService::MenuBarService(MenuExtraHost& host, MenuBarWindow& bar, StatusBar& statusBar, QObject* parent)
    : QObject(parent), m_host(host), m_bar(bar), m_statusBar(statusBar)
{
}

// Every call first finishes removals that waited for a nested event loop, so
// a caller that removed an extra and asks again finds it gone for good.
int MenuBarService::AddMenuExtra(const QString& bundlePath, int position)
{
    m_host.deleteRetired();
    return int(m_host.add(bundlePath, position));
}

int MenuBarService::GetMenuExtra(const QString& identifier)
{
    m_host.deleteRetired();
    if (identifier.isEmpty())
        return int(MenuBarStatus::BadRequest);
    return int(m_host.isLoaded(identifier) ? MenuBarStatus::Ok : MenuBarStatus::NotLoaded);
}

int MenuBarService::RemoveMenuExtra(const QString& identifier)
{
    m_host.deleteRetired();
    if (identifier.isEmpty())
        return int(MenuBarStatus::BadRequest);
    return int(m_host.remove(identifier));
}

// Qt sends the return value first and then the reference parameters as further results. The three
// lists run in parallel: index i describes the same extra in each.
QStringList MenuBarService::ListMenuExtras(QStringList& bundlePaths, QList<int>& positions)
{
    m_host.deleteRetired();
    QStringList identifiers;
    bundlePaths.clear();
    positions.clear();
    const QList<LoadedMenuExtra> loaded = m_host.describe();
    for (const LoadedMenuExtra& extra : loaded) {
        identifiers.append(extra.identifier);
        bundlePaths.append(extra.bundlePath);
        positions.append(extra.position);
    }
    return identifiers;
}

QString MenuBarService::PrintMenus()
{
    m_host.deleteRetired();
    // Without a notifier host an empty hash stands in, so no item has a heading of its own.
    return menuBarText(m_host.extras(), m_statusBar.items(),
                       m_notifierHost ? m_notifierHost->headings() : QHash<const StatusItem*, QString>());
}

int MenuBarService::Snapshot(const QString& pngPath)
{
    m_host.deleteRetired();
    // A relative path would be resolved against the server's working directory, not the caller's.
    if (pngPath.isEmpty() || !QDir::isAbsolutePath(pngPath))
        return int(MenuBarStatus::BadRequest);
    // grab() renders the widget itself rather than copying the screen, so windows covering the bar
    // do not show in the picture.
    const QPixmap picture = m_bar.grab();
    if (picture.isNull() || !picture.save(pngPath, "PNG")) {
        logLine(lcMenuBarServer(), u"The snapshot of the bar could not be written to \"%1\""_s.arg(pngPath));
        return int(MenuBarStatus::Failed);
    }
    return int(MenuBarStatus::Ok);
}

} // namespace tovana

#include "moc_MenuBarService.cpp"
