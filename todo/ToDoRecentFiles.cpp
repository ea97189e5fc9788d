/*
 * Keeps an ordered list of distinct paths in memory and stores it in the host's settings on
 * saveRecent() and on destruction. Loading goes through addRecentItem() too, so stored duplicates
 * collapse and each path added emits changed(). Call loadRecentMenu() before the first save,
 * because an unloaded list is empty and would replace the stored one.
 */
#include "ToDoRecentFiles.h"

#include "ToDoFileAccess.h"
#include "ToDoLog.h"

#include "settings/SettingsDomain.h"
#include "storage/StoredFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString recentKey = u"vCalRecent"_s;

} // namespace

ToDoRecentFiles::ToDoRecentFiles(tovana::SettingsDomain& host, QObject* parent) : QObject(parent), m_host(host) {}

ToDoRecentFiles::~ToDoRecentFiles()
{
    saveRecent();
}

void ToDoRecentFiles::loadRecentMenu()
{
    const std::optional<QVariantList> stored = m_host.array(recentKey);
    if (!stored)
        return;
    // Walks backwards because addRecentItem() prepends: stored A, B, C is added as C, B, A and
    // ends up as A, B, C.
    for (auto it = stored->crbegin(); it != stored->crend(); ++it)
        if (it->typeId() == QMetaType::QString && !it->toString().isEmpty())
            addRecentItem(it->toString());
}

void ToDoRecentFiles::addRecentItem(const QString& path)
{
    // A known path keeps its place: adding B to A, B neither reorders the list nor emits
    // changed().
    if (path.isEmpty() || m_paths.contains(path))
        return;
    m_paths.prepend(path);
    emit changed();
}

void ToDoRecentFiles::saveRecent()
{
    QVariantList list;
    for (const QString& path : std::as_const(m_paths))
        list << path;
    // Skips the write when nothing differs; a missing key is unequal even to an empty list.
    if (m_host.array(recentKey) == list)
        return;
    m_host.setValue(recentKey, list);
    if (const tovana::Status synced = m_host.synchronise(); !synced)
        tovana::logLine(lcToDo(), u"recent to do files not written yet: %1"_s.arg(synced.error()));
}

void ToDoRecentFiles::clearRecent()
{
    if (m_paths.isEmpty())
        return;
    m_paths.clear();
    emit changed();
}

QList<ToDoRecentFiles::Item> ToDoRecentFiles::items() const
{
    QList<Item> items;
    for (const QString& path : m_paths) {
        Item item;
        item.path = path;
        item.title = QFileInfo(path).completeBaseName();
        item.enabled = tovana::StoredFile::isRegularFile(path);
        if (item.enabled && !ToDoFileAccess::canWrite(path))
            item.title = u"%1 (read only)"_s.arg(item.title);
        item.toolTip = item.enabled ? path : u"file missing"_s;
        items << item;
    }
    return items;
}
