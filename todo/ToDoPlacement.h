#pragma once

#include "TreeNode.h"

#include <QList>
#include <QString>

#include <optional>

// Where new, pasted and dropped items go in the to-do tree, and which drops
// the outline takes: decisions without widgets. The selection is given in
// row order; "the first selected node" is its first. Indexes count the
// parent's children; -1 is a drop onto the node itself.
namespace ToDoPlacement {

struct Place {
    TreeNode* parent = nullptr;
    qsizetype index = 0;
};

// Where a new or pasted item goes.
//  - Grouped: after the first selected node in its parent, or at the top of
//    it when it is a group; with nothing selected, at the top of the root's
//    last child when that is a group, else after it. Nothing when nothing is
//    loaded.
//  - Not grouped: after the first selected node in its parent; with
//    nothing selected, at the end of the root.
std::optional<Place> getPastePoint(TreeNode& root, const QList<TreeNodePtr>& selection, bool grouped);

// A drag as the outline sees it.
struct Drag {
    // The drag comes from this outline and carries its private type: it
    // moves the dragged nodes.
    bool fromThisOutline = false;
    QList<TreeNodePtr> draggedNodes;
    // It carries text (from this outline or elsewhere).
    bool hasText = false;
};

// Whether a drop onto target (null: the empty background, i.e. the root) at
// index is allowed: not onto the background (index -1 with no target), not
// onto or into an item, and not into the subtree of a node being moved.
bool validateDrop(const TreeNode* target, qsizetype index, const Drag& drag);

// Where an allowed drop lands, or nothing when it is refused. Not grouped:
// the target (the root without one), -1 becoming 0. Grouped: a moved
// calendar group only among the root's children, other moved nodes only
// into a calendar group (not onto it), and text from elsewhere (no moved
// node) only into a group.
std::optional<Place> acceptDrop(TreeNode& root, TreeNode* target, qsizetype index, const Drag& drag, bool grouped);

// The text the clipboard and a drag carry for nodes: each node as "{name}"
// in a list of quoted texts, one a line, as the platform's list notation
// writes it:
//   (
//       "{Buy milk}",
//       "{Call \"Bob\"}"
//   )
QString nodeListText(const QList<TreeNodePtr>& nodes);

} // namespace ToDoPlacement
