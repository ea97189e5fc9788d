#pragma once

#include <QList>
#include <QString>

#include <memory>

class TreeNode;
using TreeNodePtr = std::shared_ptr<TreeNode>;

// What a tree node carries. The base compares every pair as ascending.
class TreeNodeData {
public:
    virtual ~TreeNodeData() = default;
    // -1, 0 or 1 for the order of this data before, with or after other, by
    // the to-do outline's sort code sortType.
    virtual int compare(const TreeNodeData& other, int sortType) const;
    virtual QString description() const { return QString(); }
};

// A node of an ordered tree. Nodes are shared (the tree, a drag, a selection
// may hold one); a node owns its data and its children, and knows its parent
// without owning it. A node that leaves its parent, or whose parent goes,
// has no parent any more. Not thread-safe; main thread.
class TreeNode : public std::enable_shared_from_this<TreeNode> {
public:
    static constexpr qsizetype notFound = -1;

    virtual ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // A new node with that data, no parent and no children.
    static TreeNodePtr treeNodeWithData(std::shared_ptr<TreeNodeData> data);

    const std::shared_ptr<TreeNodeData>& nodeData() const { return m_data; }
    void setNodeData(std::shared_ptr<TreeNodeData> data) { m_data = std::move(data); }
    TreeNode* nodeParent() const { return m_parent; }

    // Inserts child (taken from its old parent, if any) at index, clamped to
    // the children's range; its parent becomes this node. A node is never
    // inserted under itself or one of its descendants.
    void insertChild(const TreeNodePtr& child, qsizetype index);
    // Inserts the nodes in order at index, index + 1, ...
    void insertChildren(const QList<TreeNodePtr>& children, qsizetype index);
    // Removes child (found by identity) and clears its parent; nothing when
    // it is not a child.
    void removeChild(const TreeNode* child);
    // Leaves the parent; nothing for a node without one.
    void removeFromParent();

    // By identity; notFound when absent.
    qsizetype indexOfChild(const TreeNode* child) const;
    qsizetype numberOfChildren() const { return m_children.size(); }
    // A copy of the list of children.
    QList<TreeNodePtr> children() const { return m_children; }
    // Callers check numberOfChildren() first.
    const TreeNodePtr& childAtIndex(qsizetype index) const { return m_children.at(index); }
    const TreeNodePtr& firstChild() const { return m_children.constFirst(); }
    const TreeNodePtr& lastChild() const { return m_children.constLast(); }

    // Whether node is this node or one of its ancestors: a node counts as a
    // descendant of itself.
    bool isDescendantOfNode(const TreeNode* node) const;
    bool isDescendantOfNodeInArray(const QList<TreeNodePtr>& nodes) const;

    // Sorts the children by their data (stable: equal ones keep their
    // order), then each child's.
    virtual void recursiveSortChildren(int sortType);
    int compare(const TreeNode& other, int sortType) const;
    // "{description}".
    QString description() const;

    // The smallest list of nodes whose subtrees hold all of nodes, in the
    // order they were found: a node whose ancestor is in the list is
    // covered by it.
    static QList<TreeNodePtr> minimumNodeCoverFromNodesInArray(const QList<TreeNodePtr>& nodes);

protected:
    explicit TreeNode(std::shared_ptr<TreeNodeData> data);
    void sortChildren(int sortType);

private:
    std::shared_ptr<TreeNodeData> m_data;
    TreeNode* m_parent = nullptr;
    QList<TreeNodePtr> m_children;
};

// Every node of the to-do tree.
class TovanaTreeNode : public TreeNode {
public:
    static std::shared_ptr<TovanaTreeNode> treeNodeWithData(std::shared_ptr<TreeNodeData> data);

    // Sorts every level: the outline's sort.
    void recursiveSortChildren2(int sortType);
    // Sorts only levels whose first child is a group (and descends only into
    // those).
    void recursiveSortChildren(int sortType) override;

protected:
    using TreeNode::TreeNode;
};
