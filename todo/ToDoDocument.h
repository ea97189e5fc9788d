#pragma once

#include "ICalendarText.h"
#include "ToDoRecentFiles.h"
#include "ToDoServices.h"
#include "TovanaNodeData.h"
#include "TreeNode.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>



// The document side of the to-do window: which file is current, opening
// files (and merging them into the list shown), loading them into the to-do
// tree, writing the list back after every change, saving under a new name,
// starting a new list, the warnings shown at load, and the recent files.
// It has no widgets: the window hands in itself as the parent of its sheets
// (setWindow()) and shows the tree; panels and alerts come from the services.
//
// The rules it keeps:
//  - A file is written only to where it came from, or to where a save panel
//    said: a new list (and the blank list after a file that did not load)
//    has no file until its save panel has written one.
//  - Completed items left out of the tree (option bit 0x2 clear) are held
//    aside with their file and written back with it.
//  - Grouped by calendar (bit 0x1), each group is written to its own file.
//  - A write goes through StoredFile's atomic replacement (links followed);
//    one that fails says so in an alert, and the list stays changed.
//
// Main thread only.
class ToDoDocument : public QObject {
    Q_OBJECT

public:
    // Bits of the option flags ("TodoPrefsFlag") this document acts on.
    static constexpr int groupByCalendar = 0x1;
    static constexpr int showCompleted = 0x2;
    static constexpr int hideWhenInactive = 0x20;

    static constexpr qsizetype maxFileBytes = 64 * 1024 * 1024;

    explicit ToDoDocument(ToDoServices& services, QObject* parent = nullptr);
    ~ToDoDocument() override;

    // The window the panels and load alerts are sheets of; none shows them
    // free-standing.
    void setWindow(QWidget* window) { m_window = window; }

    // The root of the to-do tree (a group named "to do"), kept for the
    // document's life.
    const std::shared_ptr<TovanaTreeNode>& treeData() const { return m_root; }
    const CalendarInfoList& calInfo() const { return m_calInfo; }
    ToDoRecentFiles& recentFiles() { return m_recent; }

    bool dirty() const { return m_dirty; }
    // The last loaded file cannot be written: edits are refused.
    bool readonly() const { return m_readonly; }
    // The file the list is written to; none for a new list not saved yet.
    const std::optional<QString>& currentPath() const { return m_path; }
    // The last component of the current file's path.
    const QString& windowTitle() const { return m_title; }

    // The option bits ("TodoPrefsFlag"); the window owns them and hands
    // them in. While a panel or a load alert is up, bit 0x20 is cleared (so
    // the window does not hide under it) and comes back when the last one
    // goes.
    int prefsFlag() const { return m_prefsFlag; }
    void setPrefsFlag(int flags) { m_prefsFlag = flags; }
    int savePrefsFlag() const { return m_savePrefsFlag; }

    // The outline's sort code (ToDoSort); loads and every change set it to 0.
    int sortType() const { return m_sortType; }
    void setSortType(int sortType) { m_sortType = sortType; }

    // Loads "vCalPath" (a new list when there is none). With Option held the
    // file is merged into what is shown. A file that does not load, or holds
    // no to-do items, is told in an alert, then a new list is started.
    void reloadCalendar();
    // Loads one file into the tree: its number of to-do items, or -1 when
    // it holds no calendar (or cannot be read).
    int LoadCalendar(const QString& path);
    // Puts the file's items under parent (completed ones aside unless bit
    // 0x2 is set).
    void processACalendar(const ICalendarText::Contents& contents, const std::shared_ptr<ToDoCalendarFile>& file,
                          TreeNode& parent);
    // Removes every node and empties the calendar list.
    void removeAllEntries();

    // Writes the list to its file(s); a changed list without a file asks
    // for one with the save panel first.
    void SaveCal();
    // Asks where to save with the save panel (once per group when grouped)
    // and writes the list there.
    void SaveAsCalList();
    // Writes text to path atomically. On success path becomes the current
    // file ("vCalPath", when makeCurrent) and a recent file, and the list is
    // clean; on failure an alert says so and the list stays changed.
    bool writeCALFileToPath(const QString& path, const QByteArray& text, bool makeCurrent = true);
    // The file text of the list (ungrouped) or of one group.
    QByteArray fileText(const TreeNode* group) const;

    // Saves a changed list, then asks for a file to open with the open panel.
    void vCalOpen();
    void doOpenPrompt();
    // Makes path current and loads it (the recent-files menu's choice).
    void openRecent(const QString& path);

    // A new list: one new item (or, grouped, an empty group "Tovana To do"),
    // then the save panel. It has no file until that panel writes one.
    void newTodoList();

    // Changes to the list; each is refused (false, null) while the list is
    // read-only, and each is saved at once.
    // An edit made to a node's record or name in place.
    bool noteChange();
    // A new item named summary (a pasted or dropped text, or "New To do")
    // at index under parent.
    std::shared_ptr<TovanaTreeNode> insertNewItem(const QString& summary, TreeNode& parent, qsizetype index);
    // Renames an item or a group (its "SUMMARY" follows).
    bool setName(TreeNode& node, const QString& name);
    // Moves nodes (reduced to their cover) to index under target.
    bool moveNodes(const QList<TreeNodePtr>& nodes, TreeNode& target, qsizetype index);
    bool deleteNodes(const QList<TreeNodePtr>& nodes);

signals:
    // The tree changed as a whole: show it again, expanding the root's last
    // child.
    void treeReloaded();
    void windowTitleChanged(const QString& title);

private:
    struct SavePrompt {
        // The group to save; null for the whole (ungrouped) list.
        std::weak_ptr<TreeNode> group;
        bool wholeList = true;
        QString proposedPath;
    };

    void DoSavePrompt(const SavePrompt& prompt);
    void nextSavePrompt();
    void savePanelDidEnd(const SavePrompt& prompt, const QString& chosenPath);
    void alertSheet(const QString& title, const QString& message);
    void beginSheet();
    void endSheet();
    void setTitle(const QString& title);
    QList<const ICalComponent*> itemsToWrite(const QList<TreeNodePtr>& nodes,
                                             const QList<std::shared_ptr<ToDoCalendarFile>>& files,
                                             QList<ICalComponent>& zones) const;
    bool changed();

    ToDoServices& m_services;
    QPointer<QWidget> m_window;
    std::shared_ptr<TovanaTreeNode> m_root;
    CalendarInfoList m_calInfo;
    // Every file loaded since the last new list or plain load, in load order.
    QList<std::shared_ptr<ToDoCalendarFile>> m_files;
    ToDoRecentFiles m_recent;
    std::optional<QString> m_path;
    QString m_title;
    bool m_dirty = false;
    bool m_readonly = false;
    int m_prefsFlag = 0xD00;
    int m_savePrefsFlag = 0xD00;
    int m_sheets = 0;
    int m_sortType = 0;
    std::deque<SavePrompt> m_savePrompts;
    bool m_savePanelUp = false;
    bool m_openPanelUp = false;
};
