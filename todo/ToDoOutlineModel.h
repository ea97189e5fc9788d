#pragma once

#include "ToDoFields.h"
#include "TreeNode.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QList>
#include <QStringList>

class ToDoDocument;
namespace tovana {
class Clock;
}

// The to-do tree as the outline shows it, and every change the outline, the
// details drawer and the clipboard make to it. Rows are the nodes under the
// document's root; columns are the identifiers of ToDoColumn, in the order
// the window shows them (setColumns()).
//
// What a change does: edits, new items, deletions, moves, dropped and
// pasted texts all go through the document, which marks the list changed,
// clears the sort code and writes the file at once. A read-only list refuses
// each of them (refused() follows, for the beep). Merely showing, selecting
// or typing in the outline never writes anything.
//
// The model never sorts on its own: sort() of the view is ignored, and the
// window sorts once per header click or menu choice through sortNow().
// Main thread only.
class ToDoOutlineModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // The clipboard and drag type of nodes of this outline; its data is
    // empty, the nodes are the model's draggedNodes().
    static inline const QString privateType = QStringLiteral("TovanaOutlineViewPboardType");

    ToDoOutlineModel(ToDoDocument& document, const tovana::Clock& clock, QObject* parent = nullptr);

    void setColumns(const QStringList& identifiers);
    const QStringList& columns() const { return m_columns; }
    int columnOf(const QString& identifier) const { return int(m_columns.indexOf(identifier)); }
    // The option bits ("TodoPrefsFlag"); grouping decides where new items go
    // and which drops are taken.
    void setPrefsFlag(int flags) { m_flags = flags; }
    // The picture of calendar groups.
    void setGroupIcon(const QImage& icon) { m_groupIcon = icon; }

    // The tree changed as a whole (a load, a sort): shows it again.
    void reload();

    TreeNode* nodeFor(const QModelIndex& index) const;
    // The index of a node in the tree, column 0; invalid for the root and
    // nodes that left the tree.
    QModelIndex indexFor(const TreeNode* node, int column = 0) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Dragging and dropping
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The commands of the outline and the toolbar. selection is in row
    // order; each answers the node to select afterwards, or null.
    TreeNodePtr addLeaf(const QList<TreeNodePtr>& selection);
    // One new item named with the whole text, at the paste point.
    TreeNodePtr pasteText(const QString& text, const QList<TreeNodePtr>& selection);
    bool deleteNodes(const QList<TreeNodePtr>& selection);
    // Remembers nodes as the ones being dragged or copied and answers their
    // text form ("{name}" each, in list notation).
    QString copyNodes(const QList<TreeNodePtr>& nodes);
    const QList<TreeNodePtr>& draggedNodes() const { return m_draggedNodes; }

    // Sorts every level of the tree by the sort code (none for 0).
    void sortNow(int sortType);
    int sortCount() const { return m_sorts; }

    // An edit of the details drawer.
    enum class DrawerField { Summary, Notes, Address, DroppedAddress, Priority, Sequence, Status, Class };
    // value is the text (Summary, Notes, Address, DroppedAddress), the
    // chosen item's tag (Priority, Sequence) or its title (Status, Class).
    // Answers whether the record changed.
    bool editDrawer(TreeNode& node, DrawerField field, const QVariant& value);

signals:
    // A change was refused: the list is read-only.
    void refused();
    // A node's record changed (the drawer shows it again).
    void nodeChanged(TreeNode* node);

private:
    QModelIndex indexOrRoot(const TreeNode* node) const;
    TreeNode& nodeOrRoot(const QModelIndex& index) const;
    bool saveEdit(TreeNode& node);
    bool setDone(TreeNode& node, bool done);

    ToDoDocument& m_document;
    const tovana::Clock& m_clock;
    QStringList m_columns;
    int m_flags = 0;
    QImage m_groupIcon;
    QList<TreeNodePtr> m_draggedNodes;
    int m_sorts = 0;
};
