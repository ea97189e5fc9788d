/*
 * Presents the document's node tree to Qt's item views and routes edits, drops, pastes and
 * deletions back to it. An index holds a raw node pointer, and an invalid index stands for the
 * tree's unseen root, so the model resets when the document reloads its tree. setData(),
 * editDrawer() and the structural changes turn a read-only document away with refused(). Edits
 * made directly in a record end in saveEdit(), while structural changes run inside a model reset.
 */
#include "ToDoOutlineModel.h"

#include "ToDoColumns.h"
#include "ToDoDocument.h"
#include "ToDoLog.h"
#include "ToDoPlacement.h"
#include "ToDoPrefs.h"
#include "TovanaNodeData.h"

#include "time/Clock.h"

#include <QMimeData>

using namespace Qt::StringLiterals;
using namespace ToDoFields;

namespace {

bool isCalendarGroup(const TreeNode* node)
{
    const TovanaNodeData* data = toDoData(node);
    return data && data->isGroup() && data->isCalendar();
}

// Gives -1 for an index outside the list, such as the -1 of a popup with no choice; setData()
// rejects negative tags.
int tagAt(const QList<PopupItem>& items, int index)
{
    return index >= 0 && index < items.size() ? items.at(index).tag : -1;
}

QList<TreeNodePtr> sharedNodes(const QList<TreeNode*>& nodes)
{
    QList<TreeNodePtr> shared;
    for (TreeNode* node : nodes)
        shared << node->shared_from_this();
    return shared;
}

} // namespace

ToDoOutlineModel::ToDoOutlineModel(ToDoDocument& document, const tovana::Clock& clock, QObject* parent)
    : QAbstractItemModel(parent), m_document(document), m_clock(clock)
{
    m_columns = ToDoColumn::arrange({}, ToDoPrefs::defaultFlags);
    connect(&document, &ToDoDocument::treeReloaded, this, &ToDoOutlineModel::reload);
}

void ToDoOutlineModel::setColumns(const QStringList& identifiers)
{
    // A reset makes views forget selection and open groups, so an equal list is left alone.
    if (identifiers == m_columns)
        return;
    beginResetModel();
    m_columns = identifiers;
    endResetModel();
}

void ToDoOutlineModel::reload()
{
    beginResetModel();
    endResetModel();
}

TreeNode* ToDoOutlineModel::nodeFor(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

TreeNode& ToDoOutlineModel::nodeOrRoot(const QModelIndex& index) const
{
    TreeNode* node = nodeFor(index);
    return node ? *node : *m_document.treeData();
}

// Gives an invalid index for null, for the root itself and for a node that is detached or belongs
// to another tree. The climb to the topmost ancestor finds the last case; such a node can still be
// alive through m_draggedNodes.
QModelIndex ToDoOutlineModel::indexFor(const TreeNode* node, int column) const
{
    if (!node || node == m_document.treeData().get())
        return {};
    const TreeNode* parent = node->nodeParent();
    if (!parent)
        return {};
    // A node of another tree (a drag from a list that was replaced).
    const TreeNode* up = parent;
    while (up->nodeParent())
        up = up->nodeParent();
    if (up != m_document.treeData().get())
        return {};
    return createIndex(int(parent->indexOfChild(node)), column, const_cast<TreeNode*>(node));
}

QModelIndex ToDoOutlineModel::indexOrRoot(const TreeNode* node) const
{
    return indexFor(node);
}

QModelIndex ToDoOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    const TreeNode& node = nodeOrRoot(parent);
    if (row < 0 || row >= node.numberOfChildren() || column < 0 || column >= m_columns.size())
        return {};
    return createIndex(row, column, node.childAtIndex(row).get());
}

QModelIndex ToDoOutlineModel::parent(const QModelIndex& child) const
{
    const TreeNode* node = nodeFor(child);
    return node ? indexFor(node->nodeParent()) : QModelIndex();
}

// By Qt's convention only the first column has children; otherwise each cell of a row would repeat
// them.
int ToDoOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOrRoot(parent).numberOfChildren());
}

int ToDoOutlineModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

// An empty group still counts as having children, so the view treats it as something that can be
// opened.
bool ToDoOutlineModel::hasChildren(const QModelIndex& parent) const
{
    const TovanaNodeData* data = toDoData(&nodeOrRoot(parent));
    return (data && data->isGroup()) || rowCount(parent) > 0;
}

QVariant ToDoOutlineModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = nodeFor(index);
    const TovanaNodeData* data = toDoData(node);
    if (!data || index.column() >= m_columns.size())
        return {};
    const QString& column = m_columns.at(index.column());
    const std::optional<ToDoItemRecord>& record = data->details();
    const int priority = record ? record->integer(u"PRIORITY", 0) : 0;

    if (column == ToDoColumn::name) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return data->name();
        case Qt::ForegroundRole: return nameColour(priority);
        case Qt::DecorationRole:
            return isCalendarGroup(node) && !m_groupIcon.isNull() ? QVariant(m_groupIcon) : QVariant();
        default: return {};
        }
    }
    if (column == ToDoColumn::done) {
        if (role == Qt::CheckStateRole && !data->isGroup())
            return data->isCompleted() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (column == ToDoColumn::priority || column == ToDoColumn::sequence) {
        if (data->isGroup())
            return {};
        const QList<PopupItem>& items = column == ToDoColumn::priority ? priorityItems() : sequenceItems();
        const int stored = record ? record->integer(column, 0) : 0;
        int shown = 0;
        if (column == ToDoColumn::priority) {
            // By band, as the drawer shows it: a "PRIORITY" of 2 or 7 from
            // another program is low or high, not none.
            shown = priorityIndex(stored);
        } else {
            // Sequence needs an exact match; a number that no item carries is shown as the first
            // item.
            for (qsizetype i = 0; i < items.size(); ++i)
                if (items[i].tag == stored)
                    shown = int(i);
        }
        // The editor gets the position in the popup, not the stored number; setData() turns it
        // back into a tag with tagAt().
        if (role == Qt::EditRole)
            return shown;
        if (role == Qt::DisplayRole)
            return items.at(shown).title;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return record && !data->isGroup() ? shownValue(*record, column) : QVariant();
    if (role == Qt::FontRole && (column == ToDoColumn::completed || column == ToDoColumn::status)) {
        QFont small;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        return small;
    }
    return {};
}

Qt::ItemFlags ToDoOutlineModel::flags(const QModelIndex& index) const
{
    const TreeNode* node = nodeFor(index);
    if (!node)
        return Qt::ItemIsDropEnabled;
    const TovanaNodeData* data = toDoData(node);
    const QString& column = m_columns.value(index.column());
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (data && data->isGroup())
        flags |= Qt::ItemIsDropEnabled;
    if (column == ToDoColumn::name)
        return flags | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    // A calendar group's row shows its name only.
    if (isCalendarGroup(node))
        return flags;
    flags |= Qt::ItemIsEnabled;
    if (column == ToDoColumn::done && data && !data->isGroup())
        flags |= Qt::ItemIsUserCheckable;
    else if (const ToDoColumn* shown = ToDoColumn::find(column); shown && shown->editable && data && !data->isGroup())
        flags |= Qt::ItemIsEditable;
    return flags;
}

// The last step of an edit the caller has already made in the node; the views hear of it only if
// noteChange() accepts. The whole row is announced because one property can show in several cells:
// a new priority also recolours the name.
bool ToDoOutlineModel::saveEdit(TreeNode& node)
{
    if (!m_document.noteChange()) {
        emit refused();
        return false;
    }
    const QModelIndex first = indexFor(&node, 0);
    emit dataChanged(first, first.siblingAtColumn(columnCount() - 1));
    emit nodeChanged(&node);
    return true;
}

// Sets the node's flag and the record's status together, so that the two agree. Nothing is saved
// or announced here: the caller goes on to saveEdit(), as setData() does.
bool ToDoOutlineModel::setDone(TreeNode& node, bool done)
{
    TovanaNodeData* data = toDoData(&node);
    if (!data || !data->details())
        return false;
    data->setIsCompleted(done);
    const QString title = statusItems().at(done ? completedStatusItem : notDoneStatusItem).title;
    storeStatus(*data->details(), title, m_clock);
    return true;
}

bool ToDoOutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TreeNode* node = nodeFor(index);
    TovanaNodeData* data = toDoData(node);
    if (!data)
        return false;
    if (m_document.readonly()) {
        emit refused();
        return false;
    }
    const QString& column = m_columns.value(index.column());
    // The name comes before the test for a record, because a group can be renamed without having
    // one; the other columns need an item with a record.
    if (column == ToDoColumn::name && role == Qt::EditRole) {
        const QString text = value.toString();
        if (text == data->name())
            return false;
        // A group's name goes into the node and, if it has a record, into X-WR-CALNAME. An item's
        // name goes through the document's setName(), so its signals are sent here and not by
        // saveEdit().
        if (data->isGroup()) {
            data->setName(text);
            if (data->details())
                data->details()->setText(u"X-WR-CALNAME"_s, text);
            return saveEdit(*node);
        }
        if (!m_document.setName(*node, text)) {
            emit refused();
            return false;
        }
        emit dataChanged(index, index);
        emit nodeChanged(node);
        return true;
    }
    if (!data->details() || data->isGroup())
        return false;
    ToDoItemRecord& record = *data->details();
    if (column == ToDoColumn::done && role == Qt::CheckStateRole) {
        setDone(*node, value.toInt() == Qt::Checked);
        return saveEdit(*node);
    }
    if (role != Qt::EditRole)
        return false;
    if (column == ToDoColumn::url) {
        storeAddress(record, value.toString());
        return saveEdit(*node);
    }
    if (column == ToDoColumn::priority || column == ToDoColumn::sequence) {
        // The value is a popup position, as data() gave it for editing; one outside the list drops
        // the edit.
        const int tag = tagAt(column == ToDoColumn::priority ? priorityItems() : sequenceItems(), value.toInt());
        if (tag < 0)
            return false;
        record.setValue(column, {}, QString::number(tag));
        return saveEdit(*node);
    }
    tovana::logLine(lcToDo(), u"NA %1 %2 = %3"_s.arg(column).arg(record.integer(u"PRIORITY", 0)).arg(value.toString()));
    return false;
}

QVariant ToDoOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const ToDoColumn* column = ToDoColumn::find(m_columns.at(section));
    if (role == Qt::DisplayRole)
        return column ? column->header : m_columns.at(section);
    return {};
}

void ToDoOutlineModel::sort(int, Qt::SortOrder)
{
    // The window sorts once per header click (sortNow()); a view that also
    // sorted through here would sort a second time, by its own order.
}

// Reorders the tree while keeping the selection, open groups and other persistent indexes on their
// nodes. A type of 0 means no sort: nothing is emitted, counted or stored.
void ToDoOutlineModel::sortNow(int sortType)
{
    if (sortType == 0)
        return;
    ++m_sorts;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Nodes are noted before the sort because afterwards an old row can name another node: if an
    // item moves from row 2 to row 0, its new index is found from the node pointer. Entry i of
    // before and after must mean the same node for changePersistentIndexList().
    QList<TreeNode*> nodes;
    for (const QModelIndex& index : before)
        nodes << nodeFor(index);
    m_document.treeData()->recursiveSortChildren2(sortType);
    m_document.setSortType(sortType);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << indexFor(nodes[i], before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QStringList ToDoOutlineModel::mimeTypes() const
{
    return {privateType, u"text/plain"_s, u"text/uri-list"_s};
}

// Keeps shared ownership of the nodes in m_draggedNodes, so they stay alive until the next copy or
// drag even if the tree is replaced meanwhile.
QString ToDoOutlineModel::copyNodes(const QList<TreeNodePtr>& nodes)
{
    m_draggedNodes = nodes;
    const QString text = ToDoPlacement::nodeListText(nodes);
    tovana::debugLine(lcToDo(), u"toPasteboard %1\n text:%2"_s.arg(nodes.size()).arg(text));
    return text;
}

QMimeData* ToDoOutlineModel::mimeData(const QModelIndexList& indexes) const
{
    QList<TreeNode*> nodes;
    // Views pass one index per cell: two selected rows of three columns give six indexes but two
    // nodes.
    for (const QModelIndex& index : indexes)
        if (TreeNode* node = nodeFor(index); node && !nodes.contains(node))
            nodes << node;
    if (nodes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    const QString text = const_cast<ToDoOutlineModel*>(this)->copyNodes(sharedNodes(nodes));
    // Only the presence of this format counts: it tells dragOf() that the drag began in the
    // outline, and the nodes themselves stay in m_draggedNodes.
    data->setData(privateType, {});
    data->setText(text);
    return data;
}

Qt::DropActions ToDoOutlineModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions ToDoOutlineModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

namespace {

// The remembered nodes are used only if the data carries the private format, so text dragged in
// from elsewhere cannot move nodes left over from an earlier drag. Null data gives a drag with
// neither nodes nor text.
ToDoPlacement::Drag dragOf(const QMimeData* data, const QList<TreeNodePtr>& dragged)
{
    ToDoPlacement::Drag drag;
    drag.fromThisOutline = data && data->hasFormat(ToDoOutlineModel::privateType);
    if (drag.fromThisOutline)
        drag.draggedNodes = dragged;
    drag.hasText = data && data->hasText();
    return drag;
}

} // namespace

// In Qt a row of -1 means a drop onto the parent itself and not between its children; an invalid
// parent gives a null target.
bool ToDoOutlineModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                       const QModelIndex& parent) const
{
    TreeNode* target = nodeFor(parent);
    return ToDoPlacement::validateDrop(target, row, dragOf(data, m_draggedNodes));
}

// Repeats the check of canDropMimeData(), then finds the place before the reset. The place refers
// to a node and not to an index, so the reset does not spoil it.
bool ToDoOutlineModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent)
{
    tovana::debugLine(lcToDo(), u"acceptDrop"_s);
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const ToDoPlacement::Drag drag = dragOf(data, m_draggedNodes);
    const std::optional<ToDoPlacement::Place> place = ToDoPlacement::acceptDrop(
        *m_document.treeData(), nodeFor(parent), row, drag, m_flags & ToDoFlags::groupByCalendar);
    if (!place)
        return false;
    if (m_document.readonly()) {
        emit refused();
        return false;
    }
    // Tested before the text, because a drag from this outline carries text as well and would
    // otherwise add a new item in place of moving the old ones.
    if (drag.fromThisOutline) {
        beginResetModel();
        const bool moved = m_document.moveNodes(drag.draggedNodes, *place->parent, place->index);
        endResetModel();
        return moved;
    }
    if (drag.hasText) {
        beginResetModel();
        const bool added = bool(m_document.insertNewItem(data->text(), *place->parent, place->index));
        endResetModel();
        return added;
    }
    return false;
}

TreeNodePtr ToDoOutlineModel::addLeaf(const QList<TreeNodePtr>& selection)
{
    return pasteText(u"New To do"_s, selection);
}

// Returns null when the document is read-only, which also emits refused(), or when no paste point
// is found, which does not.
TreeNodePtr ToDoOutlineModel::pasteText(const QString& text, const QList<TreeNodePtr>& selection)
{
    if (m_document.readonly()) {
        emit refused();
        return {};
    }
    const std::optional<ToDoPlacement::Place> place =
        ToDoPlacement::getPastePoint(*m_document.treeData(), selection, m_flags & ToDoFlags::groupByCalendar);
    if (!place)
        return {};
    beginResetModel();
    TreeNodePtr node = m_document.insertNewItem(text, *place->parent, place->index);
    endResetModel();
    return node;
}

bool ToDoOutlineModel::deleteNodes(const QList<TreeNodePtr>& selection)
{
    // Tested first, so that an empty selection in a read-only document does not emit refused().
    if (selection.isEmpty())
        return false;
    if (m_document.readonly()) {
        emit refused();
        return false;
    }
    beginResetModel();
    const bool deleted = m_document.deleteNodes(selection);
    endResetModel();
    return deleted;
}

// A value the field already holds returns false without a save, except for a dropped address,
// which is stored without that test. Cases that break go on to saveEdit(); Summary and
// DroppedAddress return on their own.
bool ToDoOutlineModel::editDrawer(TreeNode& node, DrawerField field, const QVariant& value)
{
    TovanaNodeData* data = toDoData(&node);
    if (!data || data->isGroup() || !data->details())
        return false;
    if (m_document.readonly()) {
        emit refused();
        return false;
    }
    ToDoItemRecord& record = *data->details();
    const QString text = value.toString();
    switch (field) {
    case DrawerField::Summary: {
        if (text == data->name())
            return false;
        if (!m_document.setName(node, text))
            return false;
        const QModelIndex index = indexFor(&node);
        emit dataChanged(index, index);
        return true;
    }
    case DrawerField::Notes:
        if (record.text(u"DESCRIPTION") == text)
            return false;
        record.setText(u"DESCRIPTION"_s, text);
        break;
    case DrawerField::Address:
        // The shown text alone is not enough: a URL property may be present and still show as
        // empty, and clearing the field then has to go on to storeAddress().
        if (shownAddress(record) == text && record.contains(u"URL") == !text.isEmpty())
            return false;
        storeAddress(record, text);
        break;
    case DrawerField::DroppedAddress:
        // A drop only fills the field: the list is written with the next change.
        storeDroppedAddress(record, text);
        emit nodeChanged(&node);
        return true;
    case DrawerField::Status:
        // A missing property also reads as empty text, so contains() is needed to tell it from one
        // that is stored empty. Class does the same.
        if (record.contains(u"STATUS") && record.text(u"STATUS") == text)
            return false;
        data->setIsCompleted(storeStatus(record, text, m_clock));
        break;
    case DrawerField::Priority:
    case DrawerField::Sequence: {
        const QString key = field == DrawerField::Priority ? u"PRIORITY"_s : u"SEQUENCE"_s;
        // Here the value is the number itself, not a popup position as in setData(). A missing
        // property differs even from 0, so choosing 0 writes it out.
        if (record.contains(key) && record.integer(key, -1) == value.toInt())
            return false;
        record.setValue(key, {}, QString::number(value.toInt()));
        break;
    }
    case DrawerField::Class:
        if (record.contains(u"CLASS") && record.text(u"CLASS") == text)
            return false;
        record.setText(u"CLASS"_s, text);
        break;
    }
    return saveEdit(node);
}
