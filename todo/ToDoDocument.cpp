/*
 * Loads calendar files into a tree of to-do nodes, edits the tree and writes it back as .ics text.
 * reloadCalendar() takes the path from the host settings, LoadCalendar() parses the file and
 * processACalendar() makes the nodes. Edits end in changed(), which saves at once through
 * SaveCal(); a list without a file gets a save panel instead. The groupByCalendar flag chooses
 * between one file for the whole list, m_path, and one file for each calendar group. Panels answer
 * through callbacks, so the sheet count, the panel flags and the queue of save prompts carry the
 * state between them.
 */
#include "ToDoDocument.h"

#include "ICalDate.h"
#include "ToDoFileAccess.h"
#include "ToDoLog.h"

#include "OptionKey.h"

#include "dialogs/AlertPanel.h"
#include "dialogs/FilePanel.h"
#include "paths/Paths.h"
#include "settings/SettingsDomain.h"
#include "storage/StoredFile.h"
#include "time/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The host setting that names the current to-do file; reloadCalendar() loads whatever it holds.
const QString pathKey = u"vCalPath"_s;
const QString defaultListName = u"Tovana To do"_s;

void logLine(const QString& line)
{
    tovana::logLine(lcToDo(), line);
}

void debugLine(const QString& line)
{
    tovana::debugLine(lcToDo(), line);
}

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The zones a component's times name, found in the zones of its file.
void collectZones(const ICalComponent& component, const ICalTimeZones& zones, QSet<QString>& seen,
                  QList<ICalComponent>& out)
{
    for (const ICalProperty& property : component.properties) {
        if (property.parameters.isEmpty())
            continue;
        const std::optional<QString> tzid = property.parameter(u"TZID");
        if (!tzid || seen.contains(*tzid))
            continue;
        // Marked before the lookup, so a name without a definition is not looked up again. Since
        // seen is shared by the whole walk, fifty items in one zone add its definition once.
        seen.insert(*tzid);
        if (const ICalComponent* definition = zones.definition(*tzid))
            out.append(*definition);
    }
    // Nested components, such as alarms, can name zones of their own.
    for (const ICalComponent& nested : component.components)
        collectZones(nested, zones, seen, out);
}

} // namespace

ToDoDocument::ToDoDocument(ToDoServices& services, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_root(TovanaTreeNode::treeNodeWithData(TovanaNodeData::groupDataWithName(u"to do"_s))),
      m_recent(services.hostSettings)
{
    m_recent.loadRecentMenu();
}

ToDoDocument::~ToDoDocument() = default;

void ToDoDocument::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit windowTitleChanged(title);
}

void ToDoDocument::beginSheet()
{
    // Saved only when the first sheet comes up, so an alert over an alert
    // cannot save the cleared bit and lose the user's choice.
    if (m_sheets++ == 0)
        m_savePrefsFlag = m_prefsFlag;
    // Stays cleared while any sheet is up. Each call needs a matching endSheet(), or the bit never
    // comes back.
    m_prefsFlag &= ~hideWhenInactive;
}

void ToDoDocument::endSheet()
{
    // Only the last sheet to close goes on: with two up, the first call takes the count from 2 to
    // 1 and returns. A call with no sheet up is ignored.
    if (m_sheets == 0 || --m_sheets > 0)
        return;
    // Just this one bit comes from the saved flags, so other options changed while the sheet was
    // up are kept.
    m_prefsFlag = (m_prefsFlag & ~hideWhenInactive) | (m_savePrefsFlag & hideWhenInactive);
}

void ToDoDocument::alertSheet(const QString& title, const QString& message)
{
    beginSheet();
    // The answer callback holds the endSheet() that matches the call above.
    m_services.alerts.showSheet({title, message, u"OK"_s, {}, {}}, m_window, this,
                                [this](tovana::AlertPanel::Answer) { endSheet(); });
}

void ToDoDocument::reloadCalendar()
{
    // A setting that is missing is treated like an empty one and leads to a blank list.
    const QString path = m_services.hostSettings.string(pathKey).value_or(QString());
    if (path.isEmpty()) {
        newTodoList();
        return;
    }
    m_recent.addRecentItem(path);
    // With Option held, the entries on show stay and the file's items are added after them.
    if (!OptionDown(m_services.keyboard)) {
        removeAllEntries();
        // What is shown no longer stands for the file that was current.
        m_path.reset();
    }
    const int n = LoadCalendar(path);
    // The count includes completed items that are hidden, so a file holding nothing else still
    // counts as loaded. 0 means no to-do items and a negative value a file that could not be used.
    if (n > 0) {
        m_path = path;
        emit treeReloaded();
        return;
    }
    // Nothing is written to a file that did not load, nor to the one before:
    // the blank list has no file until its save panel writes one.
    m_path.reset();
    const QString title = n < 0 ? u"Bad .ics to do file."_s : u"No to do items in file."_s;
    const QString message = n < 0 ? u"Bad file: %1.\nA blank To do item created."_s.arg(path)
                                  : u"No To do items found in %1.\nA blank To do item created."_s.arg(path);
    beginSheet();
    m_services.alerts.showSheet({title, message, u"OK"_s, {}, {}}, m_window, this,
                                [this](tovana::AlertPanel::Answer) {
                                    // newTodoList() asks for a save panel of its own, so it waits
                                    // until this sheet has been answered.
                                    endSheet();
                                    newTodoList();
                                });
}

int ToDoDocument::LoadCalendar(const QString& path)
{
    // 0 stands for no column sort: the items arrive in the order of the file.
    m_sortType = 0;
    m_readonly = !ToDoFileAccess::canWrite(path);
    setTitle(lastComponent(path));

    const tovana::StoredFile::Read read = tovana::StoredFile::read(path, maxFileBytes);
    // Any state but Good makes this a bad file. The log gets the reader's reason, or the path if
    // there is none.
    if (read.state != tovana::StoredFile::State::Good) {
        logLine(u"no valid .ics file: %1"_s.arg(read.reason.isEmpty() ? path : read.reason));
        return -1;
    }
    const ICalendarText::Contents contents = ICalendarText::read(read.bytes);
    // A readable file without a calendar is also bad (-1), whereas a calendar without to-do items
    // returns 0.
    if (contents.calendars.isEmpty()) {
        logLine(u"no valid .ics file"_s);
        return -1;
    }
    // Shared, because m_files and, when grouping, the group's node hold the same record. A new
    // path or hidden item is thus seen through both. The zones are filled in before the
    // properties, whose record is built with them.
    auto file = std::make_shared<ToDoCalendarFile>();
    file->path = path;
    file->zones = std::make_shared<const ICalTimeZones>(contents.timeZones, m_services.clock.systemTimeZone());
    file->properties = ToDoItemRecord(contents.calendars.constFirst(), file->zones);
    const QString name = file->properties.text(u"X-WR-CALNAME");
    const QString description = file->properties.text(u"X-WR-CALDESC");
    const int n = int(contents.todos.size());
    const int e = int(contents.events.size());

    CalendarInfo info{name, description, path, n, {}};
    // The stamp is in nanoseconds and Qt wants milliseconds: 1500000000 becomes 1500.
    if (read.stamp)
        info.modified = QDateTime::fromMSecsSinceEpoch(read.stamp->modifiedNs / 1000000, QTimeZone::utc());
    // Recorded whatever n is, so a file without to-do items is listed too, until
    // removeAllEntries() clears both lists.
    m_calInfo.append(info);
    m_files.append(file);

    // A read-only file with events brings up this alert and the next one, a case that relies on
    // the count in beginSheet().
    if (n > 0 && e > 0)
        alertSheet(name,
                   u"Calendar has %1 to do items, and %2 events.\n\nTovana To do does not support events, so they "
                   u"will be lost if calendar is saved. If you are using iCal transfer the to do items to there own "
                   u"calendar."_s.arg(n)
                       .arg(e));
    if (n > 0) {
        if (m_readonly)
            alertSheet(name, u"Calendar %1 is read only, and has %2 to do items. You can not edit this to do list."_s
                                 .arg(name)
                                 .arg(n));
        // The group node carries what a later save needs: the calendar's properties, from which
        // fileText() takes the description, and the file record with the path. Without grouping
        // the items go straight under the root.
        if (m_prefsFlag & groupByCalendar) {
            auto data = TovanaNodeData::groupDataWithName(name);
            data->setIsCalendar(true);
            data->setDetails(file->properties);
            data->setCalendarFile(file);
            const auto group = TovanaTreeNode::treeNodeWithData(data);
            m_root->insertChild(group, m_root->numberOfChildren());
            processACalendar(contents, file, *group);
        } else {
            processACalendar(contents, file, *m_root);
        }
    } else {
        logLine(u"no todo items %1"_s.arg(name));
    }
    return n;
}

void ToDoDocument::processACalendar(const ICalendarText::Contents& contents,
                                    const std::shared_ptr<ToDoCalendarFile>& file, TreeNode& parent)
{
    for (const ICalComponent& todo : contents.todos) {
        ToDoItemRecord record(todo, file->zones);
        // The presence of a COMPLETED property decides; STATUS is not looked at.
        const bool completed = record.contains(u"COMPLETED");
        if (completed && !(m_prefsFlag & showCompleted)) {
            // Not shown, but still the file's: written back with it.
            file->hiddenItems.append(std::move(record));
            continue;
        }
        // The summary has to be read before the record is moved into the node's data below.
        auto data = TovanaNodeData::leafDataWithName(record.text(u"SUMMARY"));
        data->setIsCompleted(completed);
        data->setDetails(std::move(record));
        parent.insertChild(TovanaTreeNode::treeNodeWithData(data), parent.numberOfChildren());
    }
}

void ToDoDocument::removeAllEntries()
{
    while (m_root->numberOfChildren() > 0)
        m_root->removeChild(m_root->firstChild().get());
    // Letting go of m_files also drops the hidden completed items. If they stayed, fileText()
    // would write them into the next list.
    m_calInfo.clear();
    m_files.clear();
}

// The result points into the nodes' records and the files' hidden items; only the zone definitions
// are copied. It must be used before the tree or the files change, as fileText() does.
QList<const ICalComponent*> ToDoDocument::itemsToWrite(const QList<TreeNodePtr>& nodes,
                                                       const QList<std::shared_ptr<ToDoCalendarFile>>& files,
                                                       QList<ICalComponent>& zones) const
{
    QList<const ToDoItemRecord*> records;
    for (const TreeNodePtr& node : nodes) {
        const TovanaNodeData* data = toDoData(node.get());
        if (data && data->isLeaf() && data->details())
            records << &*data->details();
    }
    // Hidden completed items follow the visible ones, so saving does not lose them. An entry can
    // be null, because fileText() passes on a group's file even when the group has none yet.
    for (const auto& file : files)
        if (file)
            for (const ToDoItemRecord& hidden : file->hiddenItems)
                records << &hidden;
    // One set for all the records, so items that share a zone bring its definition into the file
    // once.
    QSet<QString> seen;
    for (const ToDoItemRecord* record : records)
        collectZones(record->component(), *record->zones(), seen, zones);
    QList<const ICalComponent*> items;
    items.reserve(records.size());
    for (const ToDoItemRecord* record : records)
        items << &record->component();
    return items;
}

QByteArray ToDoDocument::fileText(const TreeNode* group) const
{
    ICalendarText::Header header;
    header.timeZoneName = QString::fromUtf8(m_services.clock.systemTimeZone().id());
    QList<TreeNodePtr> nodes;
    QList<std::shared_ptr<ToDoCalendarFile>> files;
    // With a group, the name, the items and the hidden items are that group's alone. A null group,
    // or one without data, means the whole list with the hidden items of every loaded file.
    if (const TovanaNodeData* data = group ? toDoData(group) : nullptr) {
        nodes = group->children();
        header.name = data->name();
        if (data->details())
            header.description = data->details()->text(u"X-WR-CALDESC");
        files << data->calendarFile();
    } else {
        nodes = m_root->children();
        header.name = m_path ? lastComponent(*m_path) : u"Tovana To Do"_s;
        files = m_files;
    }
    QList<ICalComponent> zones;
    const QList<const ICalComponent*> items = itemsToWrite(nodes, files, zones);
    QList<const ICalComponent*> components;
    components.reserve(zones.size() + items.size());
    // Pointers are taken only now that zones is complete, since appending to it could move its
    // elements. The definitions go in front of the items that refer to them.
    for (const ICalComponent& zone : zones)
        components << &zone;
    components << items;
    return ICalendarText::write(header, components);
}

void ToDoDocument::SaveCal()
{
    if (!(m_prefsFlag & groupByCalendar)) {
        // A list that has no file yet asks for one only if there is something to save.
        if (!m_path) {
            if (m_dirty)
                SaveAsCalList();
            return;
        }
        // After a failed write the list stays dirty, so vCalOpen() tries to save again before
        // opening another file.
        if (writeCALFileToPath(*m_path, fileText(nullptr)))
            m_dirty = false;
        return;
    }
    // Each group goes to its own file; one not saved yet asks for a file.
    bool allWritten = true;
    for (const TreeNodePtr& child : m_root->children()) {
        const TovanaNodeData* data = toDoData(child.get());
        if (!data || !data->isCalendar())
            continue;
        const auto& file = data->calendarFile();
        if (!file || file->path.isEmpty()) {
            // A group without a file counts as unwritten even when no prompt is queued. m_dirty
            // then stays as it is until savePanelDidEnd() finds a file for every calendar group.
            allWritten = false;
            // A slash would split the proposed file name, so a group called Work/Home is offered
            // as Work-Home.ics.
            if (m_dirty)
                m_savePrompts.push_back({child, false, QDir(tovana::Paths::home()).filePath(
                                                           QString(data->name()).replace(u'/', u'-') + u".ics"_s)});
            continue;
        }
        // Only the group whose file is already the current one may set the current path again; the
        // others leave it alone.
        if (!writeCALFileToPath(file->path, fileText(child.get()), m_path == file->path))
            allWritten = false;
    }
    if (allWritten)
        m_dirty = false;
    nextSavePrompt();
}

void ToDoDocument::SaveAsCalList()
{
    if (m_prefsFlag & groupByCalendar) {
        for (const TreeNodePtr& child : m_root->children()) {
            const TovanaNodeData* data = toDoData(child.get());
            if (!data || !data->isCalendar()) {
                logLine(u"SaveAsCalList: not a calendar: %1"_s.arg(child->description()));
                continue;
            }
            m_savePrompts.push_back(
                {child, false, QDir(tovana::Paths::home()).filePath(QString(data->name()).replace(u'/', u'-') + u".ics"_s)});
        }
    } else {
        // The present file is proposed if there is one, otherwise the default name in the home
        // folder.
        const QString proposed =
            m_path ? *m_path : QDir(tovana::Paths::home()).filePath(defaultListName + u".ics"_s);
        m_savePrompts.push_back({{}, true, proposed});
    }
    nextSavePrompt();
}

void ToDoDocument::nextSavePrompt()
{
    // One save panel at a time. The panel's callback calls this again, which works through the
    // rest of the queue.
    if (m_savePanelUp || m_savePrompts.empty())
        return;
    // A copy, because pop_front() destroys the queued element.
    const SavePrompt prompt = m_savePrompts.front();
    m_savePrompts.pop_front();
    // The same list (or group) is asked for once, however many saves ran
    // while its panel was waiting.
    std::erase_if(m_savePrompts, [&prompt](const SavePrompt& other) {
        // Prompts for the whole list have no group, so their null pointers compare equal. With A,
        // B, A queued, A is asked for, the second A is dropped and B comes next.
        return other.wholeList == prompt.wholeList && other.group.lock() == prompt.group.lock();
    });
    // The prompt does not keep its group alive. If the group is gone, the next prompt is tried,
    // until the queue is empty.
    if (!prompt.wholeList && !prompt.group.lock()) {
        nextSavePrompt();
        return;
    }
    DoSavePrompt(prompt);
}

void ToDoDocument::DoSavePrompt(const SavePrompt& prompt)
{
    m_savePanelUp = true;
    beginSheet();
    debugLine(u"Saving for window %1 %2"_s.arg(m_window ? m_window->windowTitle() : u"none"_s)
                  .arg(m_window && m_window->isActiveWindow() ? 1 : 0));
    tovana::FilePanel::Request request;
    request.title = u"Save"_s;
    request.prompt = u"Save"_s;
    request.folder = QFileInfo(prompt.proposedPath).absolutePath();
    request.fileName = lastComponent(prompt.proposedPath);
    request.fileTypes = {u"ics"_s};
    // The prompt is captured by value, since the reference points at a local of nextSavePrompt()
    // that may be gone when the answer comes.
    m_services.filePanels.save(request, m_window, this, [this, prompt](const tovana::FilePanel::Choice& choice) {
        // Must be cleared before nextSavePrompt() below, which returns at once while the flag is
        // set.
        m_savePanelUp = false;
        endSheet();
        if (choice.accepted)
            savePanelDidEnd(prompt, tovana::Paths::expandTilde(choice.path));
        nextSavePrompt();
    });
}

void ToDoDocument::savePanelDidEnd(const SavePrompt& prompt, const QString& chosenPath)
{
    // The group may have been deleted while the panel was up. From here on this pointer keeps it
    // alive to the end of the function.
    const TreeNodePtr group = prompt.group.lock();
    if (!prompt.wholeList && !group) {
        logLine(u"the list to save as %1 is gone"_s.arg(chosenPath));
        return;
    }
    setTitle(lastComponent(chosenPath));
    // The text is made now, not when the panel came up, so nothing changed
    // meanwhile is left out.
    if (prompt.wholeList) {
        // fileText() takes the calendar's name from m_path, so the path is switched before the
        // write and put back if the write fails.
        const std::optional<QString> before = m_path;
        m_path = chosenPath; // the file's name is the calendar's name
        if (writeCALFileToPath(chosenPath, fileText(nullptr))) {
            m_dirty = false;
            // A list loaded from a read-only file can be edited once it has been saved elsewhere.
            m_readonly = false;
        } else {
            m_path = before;
        }
        return;
    }
    TovanaNodeData* data = toDoData(group.get());
    if (!data || !writeCALFileToPath(chosenPath, fileText(group.get())))
        return;
    // A group made by newTodoList() has no file record yet. It gets one whose zones rest on the
    // system's time zone alone.
    if (!data->calendarFile()) {
        auto file = std::make_shared<ToDoCalendarFile>();
        file->zones = std::make_shared<const ICalTimeZones>(m_services.clock.systemTimeZone());
        data->setCalendarFile(file);
    }
    // Set only after the write succeeded, so a failed save leaves the group with the file it had.
    data->calendarFile()->path = chosenPath;
    // The list counts as saved only when no calendar group is left without a file, so with three
    // new groups the first two panels leave m_dirty set.
    bool allHaveFiles = true;
    for (const TreeNodePtr& child : m_root->children())
        if (const TovanaNodeData* other = toDoData(child.get()); other && other->isCalendar())
            allHaveFiles = allHaveFiles && other->calendarFile() && !other->calendarFile()->path.isEmpty();
    if (allHaveFiles)
        m_dirty = false;
}

bool ToDoDocument::writeCALFileToPath(const QString& path, const QByteArray& text, bool makeCurrent)
{
    using tovana::StoredFile;
    tovana::Status written;
    // The checks below run in order and stop at the first failure, so the file is replaced only
    // when all of them pass. Empty text is refused, which keeps an existing list from being
    // overwritten with nothing. The same answer also picks the state handed to replaceAfterRead(),
    // Good or Missing.
    const bool exists = StoredFile::stampOf(path).has_value();
    if (path.isEmpty() || text.isEmpty())
        written = tovana::Status::failure(u"nothing to write"_s);
    else if (exists && !StoredFile::isRegularFile(path))
        written = tovana::Status::failure(u"%1 is not a regular file"_s.arg(path));
    else if (!ToDoFileAccess::canWrite(path))
        written = tovana::Status::failure(u"%1 cannot be written"_s.arg(path));
    else if (const auto replaced = StoredFile::replaceAfterRead(
                 path, text, exists ? StoredFile::State::Good : StoredFile::State::Missing, m_services.clock);
             !replaced)
        written = tovana::Status::failure(replaced.error());
    if (!written) {
        logLine(u"Error writting file: %1 (%2)"_s.arg(path, written.error()));
        m_services.alerts.show({u"Error writing file"_s, u"Unable to write: %1\nTo do list not saved."_s.arg(path),
                                u"OK"_s, {}, {}},
                               this, [](tovana::AlertPanel::Answer) {});
        return false;
    }
    if (makeCurrent) {
        m_path = path;
        m_services.hostSettings.setValue(pathKey, path);
        // A setting that cannot be synchronised is only logged, and the result is still true,
        // because the list itself has been written.
        if (const tovana::Status synced = m_services.hostSettings.synchronise(); !synced)
            logLine(u"the current to do file is not recorded yet: %1"_s.arg(synced.error()));
    }
    m_recent.addRecentItem(path);
    return true;
}

void ToDoDocument::vCalOpen()
{
    if (m_dirty)
        SaveCal();
    doOpenPrompt();
}

void ToDoDocument::doOpenPrompt()
{
    // A second request while the panel is up is ignored.
    if (m_openPanelUp)
        return;
    m_openPanelUp = true;
    beginSheet();
    tovana::FilePanel::Request request;
    request.title = u"Open"_s;
    request.prompt = u"Open"_s;
    request.fileTypes = {u"ics"_s};
    m_services.filePanels.open(request, m_window, this, [this](const tovana::FilePanel::Choice& choice) {
        m_openPanelUp = false;
        endSheet();
        if (!choice.accepted)
            return;
        const QString path = tovana::Paths::expandTilde(choice.path);
        // The setting comes first, because reloadCalendar() takes its file from there and not from
        // an argument. If synchronising fails, that is logged and the load goes ahead.
        m_services.hostSettings.setValue(pathKey, path);
        if (const tovana::Status synced = m_services.hostSettings.synchronise(); !synced)
            logLine(u"the current to do file is not recorded yet: %1"_s.arg(synced.error()));
        logLine(u"opening cal file: %1"_s.arg(path));
        reloadCalendar();
    });
}

void ToDoDocument::openRecent(const QString& path)
{
    // The same route as the open panel: the path goes into the setting, then reloadCalendar()
    // picks it up.
    m_services.hostSettings.setValue(pathKey, path);
    if (const tovana::Status synced = m_services.hostSettings.synchronise(); !synced)
        logLine(u"the current to do file is not recorded yet: %1"_s.arg(synced.error()));
    logLine(u"ToDoDocument opening todo file: %1"_s.arg(path));
    reloadCalendar();
}

void ToDoDocument::newTodoList()
{
    removeAllEntries();
    m_dirty = false;
    m_readonly = false;
    // Without a path, SaveAsCalList() proposes the default name instead of the file that was open
    // before.
    m_path.reset();
    // Grouping starts with an empty calendar group and a clean list. Otherwise there is one new
    // item, and the list is dirty from the start.
    if (m_prefsFlag & groupByCalendar) {
        auto data = TovanaNodeData::groupDataWithName(defaultListName);
        data->setIsCalendar(true);
        m_root->insertChild(TovanaTreeNode::treeNodeWithData(data), 0);
    } else {
        auto data = TovanaNodeData::leafDataWithName(u"New To do"_s);
        data->setDetails(ToDoItemRecord::newItem(data->name(), m_services.clock));
        m_root->insertChild(TovanaTreeNode::treeNodeWithData(data), 0);
        m_sortType = 0;
        m_dirty = true;
    }
    emit treeReloaded();
    SaveAsCalList();
}

bool ToDoDocument::changed()
{
    m_dirty = true;
    // An edit can break the order of a column sort, so the list no longer counts as sorted.
    m_sortType = 0;
    SaveCal();
    // Always true, so editing methods can return it directly. It says that the list changed, not
    // that the file was written; a failed write shows its own alert.
    return true;
}

bool ToDoDocument::noteChange()
{
    // Adds the read-only check that changed() leaves to its callers.
    if (m_readonly)
        return false;
    return changed();
}

std::shared_ptr<TovanaTreeNode> ToDoDocument::insertNewItem(const QString& summary, TreeNode& parent, qsizetype index)
{
    if (m_readonly)
        return {};
    auto data = TovanaNodeData::leafDataWithName(summary);
    data->setDetails(ToDoItemRecord::newItem(summary, m_services.clock));
    auto node = TovanaTreeNode::treeNodeWithData(data);
    // The node has to be in the tree before changed(), which may write the file at once.
    parent.insertChild(node, index);
    changed();
    return node;
}

bool ToDoDocument::setName(TreeNode& node, const QString& name)
{
    TovanaNodeData* data = toDoData(&node);
    if (m_readonly || !data)
        return false;
    // An unchanged name is a success, but causes no save.
    if (name == data->name())
        return true;
    data->setName(name);
    // An item is written from its record, not from the node's name, so SUMMARY has to follow the
    // name.
    if (data->details())
        data->details()->setText(u"SUMMARY"_s, name);
    return changed();
}

bool ToDoDocument::moveNodes(const QList<TreeNodePtr>& nodes, TreeNode& target, qsizetype index)
{
    if (m_readonly || nodes.isEmpty())
        return false;
    // Drops nodes that have an ancestor in the selection; they move along inside that ancestor
    // instead of being pulled out of it.
    const QList<TreeNodePtr> cover = TreeNode::minimumNodeCoverFromNodesInArray(nodes);
    // A target inside the moved nodes would be cut off from the tree together with them.
    if (target.isDescendantOfNodeInArray(cover))
        return false;
    for (const TreeNodePtr& node : cover) {
        // Each node taken from in front of the insertion point shifts it by one, so this is
        // checked before the removal. Moving A and B of A, B, C, D to index 3 lowers it to 1 and
        // gives C, A, B, D.
        if (node->nodeParent() == &target && target.indexOfChild(node.get()) < index)
            --index;
        node->removeFromParent();
    }
    target.insertChildren(cover, index);
    return changed();
}

bool ToDoDocument::deleteNodes(const QList<TreeNodePtr>& nodes)
{
    if (m_readonly || nodes.isEmpty())
        return false;
    // The list's shared pointers keep a child valid even if its parent was removed first, so no
    // minimum cover is needed here.
    for (const TreeNodePtr& node : nodes)
        node->removeFromParent();
    return changed();
}
