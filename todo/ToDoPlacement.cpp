/*
 * Works out positions in the tree without altering it: the answer is a parent and a child index,
 * or nothing for a refusal. acceptDrop() runs validateDrop() first, so its own tests only add the
 * rules of grouping. Pasting has its own path, which starts from the selection instead of a drop
 * target.
 */
#include "ToDoPlacement.h"

#include "TovanaNodeData.h"

using namespace Qt::StringLiterals;

namespace ToDoPlacement {

namespace {

bool isGroup(const TreeNode* node)
{
    const TovanaNodeData* data = toDoData(node);
    return data && data->isGroup();
}

bool isCalendarGroup(const TreeNode* node)
{
    const TovanaNodeData* data = toDoData(node);
    return data && data->isGroup() && data->isCalendar();
}

Place after(const TreeNode& node)
{
    // The node must have a parent, which is used unchecked; getPastePoint() turns away a detached
    // selection before calling this. A node at index 2 gives index 3.
    TreeNode* parent = node.nodeParent();
    return {parent, parent->indexOfChild(&node) + 1};
}

} // namespace

std::optional<Place> getPastePoint(TreeNode& root, const QList<TreeNodePtr>& selection, bool grouped)
{
    const TreeNodePtr first = selection.isEmpty() ? TreeNodePtr() : selection.constFirst();
    if (first && !first->nodeParent())
        return std::nullopt; // no longer in the tree
    if (!grouped) {
        if (first)
            return after(*first);
        return Place{&root, root.numberOfChildren()};
    }
    TreeNode* node = first ? first.get() : (root.numberOfChildren() > 0 ? root.lastChild().get() : nullptr);
    if (!node)
        return std::nullopt;
    if (isGroup(node))
        return Place{node, 0};
    return after(*node);
}

bool validateDrop(const TreeNode* target, qsizetype index, const Drag& drag)
{
    if (!target && index == -1)
        return false;
    if (target && !isGroup(target))
        return false;
    // Moving a node beneath itself would cut its subtree off from the root. Text from elsewhere
    // moves no node and skips the test.
    if (drag.fromThisOutline && target && target->isDescendantOfNodeInArray(drag.draggedNodes))
        return false;
    return true;
}

std::optional<Place> acceptDrop(TreeNode& root, TreeNode* target, qsizetype index, const Drag& drag, bool grouped)
{
    if (!validateDrop(target, index, drag))
        return std::nullopt;
    if (grouped) {
        // The first dragged node alone decides which grouping rule applies to the whole drag.
        const TreeNode* moved = drag.fromThisOutline && !drag.draggedNodes.isEmpty()
            ? drag.draggedNodes.constFirst().get()
            : nullptr;
        if (moved && isCalendarGroup(moved) && target && target != &root)
            return std::nullopt;
        if (target && isCalendarGroup(target) && index == -1)
            return std::nullopt;
        if (target && !isGroup(target))
            return std::nullopt;
        TreeNode* into = target ? target : &root;
        // Unless a calendar group is being moved, the destination itself has to be one; this also
        // covers text, for which moved is null.
        if (!isCalendarGroup(into) && !(moved && isCalendarGroup(moved)))
            return std::nullopt;
        return Place{into, index == -1 ? 0 : index};
    }
    return Place{target ? target : &root, index == -1 ? 0 : index};
}

QString nodeListText(const QList<TreeNodePtr>& nodes)
{
    QStringList lines;
    for (const TreeNodePtr& node : nodes) {
        QString quoted = node->description();
        // Backslashes go first, or those added for quotes and newlines would be doubled: a"b has
        // to become a\"b, not a\\"b.
        quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s).replace(u"\n"_s, u"\\n"_s);
        lines << u"    \""_s + quoted + u'"';
    }
    if (lines.isEmpty())
        return u"()"_s;
    return u"(\n"_s + lines.join(u",\n"_s) + u"\n)"_s;
}

} // namespace ToDoPlacement
