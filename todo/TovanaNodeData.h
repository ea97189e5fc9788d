#pragma once

#include "ToDoItemRecord.h"
#include "TreeNode.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A calendar file loaded into the to-do tree: where it came from, the time
// zones its dates are read in, its own properties, and the completed items
// that were left out of the tree (they are written back with it).
struct ToDoCalendarFile {
    QString path;
    std::shared_ptr<const ICalTimeZones> zones;
    ToDoItemRecord properties;
    QList<ToDoItemRecord> hiddenItems;
};

// The sort codes of the to-do outline.
namespace ToDoSort {
enum : int {
    None = 0,
    Name = 1,
    Priority = 2,
    Sequence = 3,
    Address = 4,
    Done = 5,
    CompletionDate = 6,
    Status = 7,
};
}

// The data of a node of the to-do tree: the root ("to do"), a calendar group
// (one per file, when the items are grouped) or a to-do item.
class TovanaNodeData : public TreeNodeData {
public:
    TovanaNodeData(const QString& name, bool isLeaf);
    static std::shared_ptr<TovanaNodeData> leafDataWithName(const QString& name);
    static std::shared_ptr<TovanaNodeData> groupDataWithName(const QString& name);

    // The item's SUMMARY (as text), the calendar's name for a group.
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QImage& iconRep() const { return m_iconRep; }
    void setIconRep(const QImage& icon);
    // Set by the colour panel; neither drawn nor saved.
    const QColor& textColor() const { return m_textColor; }
    void setTextColor(const std::optional<QColor>& colour);

    // An item's record, a group's calendar properties; none for the root and
    // a new group.
    const std::optional<ToDoItemRecord>& details() const { return m_details; }
    std::optional<ToDoItemRecord>& details() { return m_details; }
    // Nothing keeps the old details.
    void setDetails(std::optional<ToDoItemRecord> details);

    // A group's file; none for a group not saved yet (and for items).
    const std::shared_ptr<ToDoCalendarFile>& calendarFile() const { return m_calendarFile; }
    void setCalendarFile(std::shared_ptr<ToDoCalendarFile> file) { m_calendarFile = std::move(file); }

    bool isCompleted() const { return m_isCompleted; }
    void setIsCompleted(bool completed) { m_isCompleted = completed; }
    bool isCalendar() const { return m_isCalendar; }
    void setIsCalendar(bool calendar) { m_isCalendar = calendar; }
    bool isLeaf() const { return m_isLeaf; }
    void setIsLeaf(bool leaf) { m_isLeaf = leaf; }
    bool isGroup() const { return !m_isLeaf; }
    bool isExpandable() const { return m_isExpandable; }
    void setIsExpandable(bool expandable) { m_isExpandable = expandable; }

    // By the sort code (ToDoSort), then by name, ignoring case:
    //  2 priority, larger first (missing 0); 3 sequence, smaller first
    //  (missing 0); 4 address, ascending, ignoring case (missing ""); 5 items
    //  not done first; 6 items without a readable completion first, then the
    //  latest completion first; 7 status, descending, ignoring case (missing
    //  "none"). Any other code: by name only.
    int compare(const TreeNodeData& other, int sortType) const override;
    QString description() const override { return m_name; }

private:
    QString m_name;
    QImage m_iconRep;
    QColor m_textColor = Qt::black;
    std::optional<ToDoItemRecord> m_details;
    std::shared_ptr<ToDoCalendarFile> m_calendarFile;
    bool m_isCompleted = false;
    bool m_isCalendar = false;
    bool m_isLeaf = true;
    bool m_isExpandable = true;
};

// The data of a to-do node, or null.
inline TovanaNodeData* toDoData(const TreeNode* node)
{
    return node ? dynamic_cast<TovanaNodeData*>(node->nodeData().get()) : nullptr;
}

// What the to-do window knows of each file it loaded, in load order.
struct CalendarInfo {
    QString name;        // "X-WR-CALNAME", as text; empty when missing
    QString description; // "X-WR-CALDESC", as text; empty when missing
    QString path;
    int count = 0;       // to-do items in the file
    QDateTime modified;  // of the file when it was read (links followed)
};
using CalendarInfoList = QList<CalendarInfo>;
