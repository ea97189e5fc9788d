/*
 * Keeps the to-do tree consistent while nodes are moved, sorted and dragged. Each node owns its
 * children through shared pointers and points back to its parent with a raw pointer, so insertion,
 * removal and the destructor must update both sides together. The ancestor walk along those parent
 * pointers guards insertion against cycles and also serves the search for a minimal cover. Sorting
 * asks the node data for the order, and the to-do node adds one sort for every level and one that
 * leaves levels of leaves alone.
 */
#include "TreeNode.h"

#include "TovanaNodeData.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int TreeNodeData::compare(const TreeNodeData&, int) const
{
    return -1;
}

TreeNode::TreeNode(std::shared_ptr<TreeNodeData> data) : m_data(std::move(data)) {}

TreeNode::~TreeNode()
{
    // Children that others still hold outlive this node without a parent.
    for (const TreeNodePtr& child : m_children)
        child->m_parent = nullptr;
}

TreeNodePtr TreeNode::treeNodeWithData(std::shared_ptr<TreeNodeData> data)
{
    return TreeNodePtr(new TreeNode(std::move(data)));
}

void TreeNode::insertChild(const TreeNodePtr& child, qsizetype index)
{
    // Refuses a child that is this node or one of its ancestors, since the tree would then contain
    // a cycle and the parent walk would not end.
    if (!child || isDescendantOfNode(child.get()))
        return;
    // The argument may refer to an entry in the old parent's own list, as childAtIndex returns
    // one, and the removal below would change it. The copy also keeps the node alive between the
    // two parents.
    const TreeNodePtr keep = child;
    if (TreeNode* old = child->m_parent) {
        const qsizetype at = old->indexOfChild(child.get());
        // The index counts positions before the move. Moving A to 2 in A, B, C removes it from 0,
        // so the target becomes 1 and the result is B, A, C, with A still in front of C.
        if (old == this && at >= 0 && at < index)
            --index;
        old->removeChild(child.get());
    }
    index = std::clamp<qsizetype>(index, 0, m_children.size());
    m_children.insert(index, keep);
    keep->m_parent = this;
}

void TreeNode::insertChildren(const QList<TreeNodePtr>& children, qsizetype index)
{
    for (const TreeNodePtr& child : children) {
        insertChild(child, index);
        // The next position is looked up, not counted, because a move within this node shifts its
        // siblings. Inserting A and a new X at 2 into A, B, C puts A at 1, so X goes to 2, giving
        // B, A, X, C. A null or refused child leaves the index as it was.
        if (child && child->m_parent == this)
            index = indexOfChild(child.get()) + 1;
    }
}

void TreeNode::removeChild(const TreeNode* child)
{
    const qsizetype at = indexOfChild(child);
    if (at == notFound)
        return;
    // The list may hold the last reference, so this one keeps the node alive until its parent
    // pointer is cleared.
    const TreeNodePtr keep = m_children.at(at);
    m_children.remove(at);
    keep->m_parent = nullptr;
}

void TreeNode::removeFromParent()
{
    if (m_parent)
        m_parent->removeChild(this);
}

qsizetype TreeNode::indexOfChild(const TreeNode* child) const
{
    for (qsizetype i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return i;
    return notFound;
}

bool TreeNode::isDescendantOfNode(const TreeNode* node) const
{
    for (const TreeNode* at = this; at; at = at->m_parent)
        if (at == node)
            return true;
    return false;
}

bool TreeNode::isDescendantOfNodeInArray(const QList<TreeNodePtr>& nodes) const
{
    return std::any_of(nodes.cbegin(), nodes.cend(), [this](const TreeNodePtr& n) { return isDescendantOfNode(n.get()); });
}

int TreeNode::compare(const TreeNode& other, int sortType) const
{
    if (!m_data || !other.m_data)
        return -1;
    return m_data->compare(*other.m_data, sortType);
}

QString TreeNode::description() const
{
    return u"{%1}"_s.arg(m_data ? m_data->description() : QString());
}

void TreeNode::sortChildren(int sortType)
{
    std::stable_sort(m_children.begin(), m_children.end(), [sortType](const TreeNodePtr& a, const TreeNodePtr& b) {
        // Both directions must agree, because compare answers -1 either way round for nodes
        // without data. Taken alone, that would put each before the other and break the strict
        // ordering std::stable_sort requires; here such a pair counts as equal and keeps its
        // order.
        return a->compare(*b, sortType) < 0 && b->compare(*a, sortType) > 0;
    });
}

void TreeNode::recursiveSortChildren(int sortType)
{
    sortChildren(sortType);
    for (const TreeNodePtr& child : m_children)
        child->recursiveSortChildren(sortType);
}

QList<TreeNodePtr> TreeNode::minimumNodeCoverFromNodesInArray(const QList<TreeNodePtr>& nodes)
{
    QList<TreeNodePtr> cover;
    QList<TreeNodePtr> work = nodes;
    const auto holds = [&work](const TreeNode* node) {
        return std::any_of(work.cbegin(), work.cend(), [node](const TreeNodePtr& n) { return n.get() == node; });
    };
    const auto drop = [&work](const TreeNode* node) {
        work.removeIf([node](const TreeNodePtr& n) { return n.get() == node; });
    };
    while (!work.isEmpty()) {
        TreeNodePtr node = work.takeFirst();
        // Climbs as long as the parent was also asked for. With an item and then its group in the
        // list, the item gives way to the group, and only the group enters the cover.
        while (node->m_parent && holds(node->m_parent)) {
            drop(node.get());
            node = node->m_parent->shared_from_this();
        }
        if (!node->isDescendantOfNodeInArray(cover))
            cover.append(node);
        // Removes further copies of the node, including the entry of a parent reached by climbing,
        // so it is not handled again.
        drop(node.get());
    }
    // An ancestor found after its descendant covers it too: a dragged item
    // and, later in the list, the group above its group move as that group.
    cover.removeIf([&cover](const TreeNodePtr& node) {
        return std::any_of(cover.cbegin(), cover.cend(), [&node](const TreeNodePtr& other) {
            return other != node && node->isDescendantOfNode(other.get());
        });
    });
    return cover;
}

// Hides the base factory of the same name. A node made by that one would be a plain TreeNode,
// which recursiveSortChildren2 skips together with its subtree.
std::shared_ptr<TovanaTreeNode> TovanaTreeNode::treeNodeWithData(std::shared_ptr<TreeNodeData> data)
{
    return std::shared_ptr<TovanaTreeNode>(new TovanaTreeNode(std::move(data)));
}

void TovanaTreeNode::recursiveSortChildren2(int sortType)
{
    if (numberOfChildren() == 0)
        return;
    sortChildren(sortType);
    for (const TreeNodePtr& child : children())
        if (auto* node = dynamic_cast<TovanaTreeNode*>(child.get()))
            node->recursiveSortChildren2(sortType);
}

void TovanaTreeNode::recursiveSortChildren(int sortType)
{
    // A level of leaves keeps the order the user left it in; only a level
    // whose first child is a group is sorted.
    if (numberOfChildren() == 0)
        return;
    // The first child alone decides for a mixed level: if it is a leaf, neither this level nor any
    // group in it is sorted.
    const auto* first = dynamic_cast<const TovanaNodeData*>(firstChild()->nodeData().get());
    if (!first || !first->isGroup())
        return;
    sortChildren(sortType);
    for (const TreeNodePtr& child : children())
        child->recursiveSortChildren(sortType);
}
