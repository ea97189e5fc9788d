/*
 * Builds the grouped sound list from a fixed table of folders and puts it into menus and combo
 * boxes. soundGroups() lists the folders afresh on each call, and both fillers walk its result in
 * order, so a menu and a combo box filled from the same folder contents offer the same sounds.
 * Nothing is cached or watched: a filled widget keeps its entries when the folders change later,
 * and filling it again appends a second list.
 */
#include "LoadSounds.h"

#include "paths/Paths.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Which entries a folder contributes. takes() applies it after names starting with a dot have been
// dropped.
enum class Take { Everything, FilesOnly, ReadableFilesOnly };

struct Folder {
    QStringList candidates; // the first one that can be listed is used
    QString title;
    Take take;
    // When false, the mapped path goes into the entries without passing through resolveSymlinks().
    bool resolveLinks;
};

// Entries of folder, hidden ones included; std::nullopt when it cannot be
// listed at all (missing, not a folder, not readable).
std::optional<QFileInfoList> listFolder(const QString& folder)
{
    // An empty path would list the working folder.
    if (folder.isEmpty())
        return std::nullopt;
    const QFileInfo info(folder);
    // On Unix a folder needs execute permission as well as read: with read alone the names could
    // be listed but the entries behind them not examined.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return std::nullopt;
    // On Unix, System also brings in broken links. They are neither folders nor readable, so
    // ReadableFilesOnly drops them.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
}

bool takes(Take take, const QFileInfo& entry)
{
    switch (take) {
    case Take::Everything:
        return true;
    case Take::FilesOnly:
        return !entry.isDir();
    case Take::ReadableFilesOnly:
        return !entry.isDir() && entry.isReadable();
    }
    // Each enumerator returns above, so this covers only a value outside them.
    return false;
}

QString withoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Testing for > 0 keeps a name whose only dot comes first. "a.b.wav" gives "a.b", and
    // "README", where dot is -1, stays whole.
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

QList<SoundGroup> soundGroups()
{
    const QString iMovie = u"/Applications/iMovie.app/Contents/Resources/Sound Effects"_s;
    const QString iMovieHd = u"/Applications/iMovie HD.app/Contents/Resources/Sound Effects"_s;
    const Folder folders[] = {
        {{u"/System/Library/Sounds"_s}, u"System Sounds:"_s, Take::Everything, true},
        {{u"/Library/Sounds"_s}, u"Users Sounds:"_s, Take::FilesOnly, true},
        {{u"~/Library/Sounds"_s}, u"Your Sounds:"_s, Take::ReadableFilesOnly, true},
        {{iMovie, iMovieHd}, u"iMovie Sounds:"_s, Take::ReadableFilesOnly, false},
        {{iMovie + u"/Standard Sound Effects"_s, iMovieHd + u"/Standard Sound Effects"_s},
         u"iMovie Sounds:Standard Sound Effects"_s, Take::Everything, false},
        {{iMovie + u"/Skywalker Sound Effects"_s, iMovieHd + u"/Skywalker Sound Effects"_s},
         u"iMovie Sounds:Skywalker Sound Effects"_s, Take::Everything, false},
    };

    QList<SoundGroup> groups;
    for (const Folder& folder : folders) {
        for (const QString& candidate : folder.candidates) {
            QString path = tovana::Paths::map(tovana::Paths::expandTilde(candidate));
            // An empty path skips the link step; listFolder() then refuses it and the next
            // candidate gets its turn.
            if (folder.resolveLinks && !path.isEmpty())
                path = tovana::Paths::resolveSymlinks(path);
            const std::optional<QFileInfoList> entries = listFolder(path);
            if (!entries)
                continue;
            if (!entries->isEmpty()) {
                SoundGroup group{folder.title, {}};
                for (const QFileInfo& entry : *entries) {
                    const QString name = entry.fileName();
                    if (name.startsWith(u'.') || !takes(folder.take, entry))
                        continue;
                    // Two files that differ only in extension, such as "Ping.aiff" and "Ping.wav",
                    // give two entries titled "Ping"; only the path tells them apart.
                    group.entries.append({withoutExtension(name), path + u'/' + name});
                }
                groups.append(std::move(group));
            }
            // Reached for an empty folder too: the first candidate that can be listed ends the
            // search, even when it adds no group.
            break;
        }
    }
    return groups;
}

void TovanaLoadSounds(QMenu* menu, const SoundAction& action, QObject* target)
{
    if (!menu)
        return;
    for (const SoundGroup& group : soundGroups()) {
        menu->addAction(group.title)->setEnabled(false);
        for (const SoundEntry& entry : group.entries) {
            QAction* item = menu->addAction(entry.title);
            item->setData(entry.path);
            if (action) {
                // The lambda holds its own copy of action, because the caller's object may be gone
                // when the item is triggered. The bare item pointer is enough, since the
                // connection ends with its sender.
                QObject::connect(item, &QAction::triggered, target ? target : item,
                                 [item, action] { action(item); });
            }
        }
    }
}

void TovanaLoadSoundInPopUp(QComboBox* popUp)
{
    if (!popUp)
        return;
    // A combo box has a QStandardItemModel unless it was given another model. With another kind
    // the cast gives null and the titles stay selectable.
    auto* model = qobject_cast<QStandardItemModel*>(popUp->model());
    for (const SoundGroup& group : soundGroups()) {
        popUp->addItem(group.title);
        if (model) {
            // addItem() has just appended the title, so it stands in the last row.
            if (QStandardItem* title = model->item(popUp->count() - 1))
                title->setEnabled(false);
        }
        for (const SoundEntry& entry : group.entries)
            popUp->addItem(entry.title, entry.path);
    }
}

void TovanaLoadSoundInPopUp(QPushButton* popUp)
{
    if (popUp && popUp->menu())
        TovanaLoadSounds(popUp->menu());
}
