/*
 * Tests of the to-do tree: parent and child links, the minimum cover of a selection, two recursive
 * sorts and the setters of the node data. The helpers item and group wrap fresh node data in
 * shared tree nodes, and names reads a level back as a list of strings, so a test compares whole
 * levels at once. Parents are reached through raw pointers, so tests keep the shared pointers of
 * the nodes they look at.
 */
#include "TestSupport.h"

#include "TovanaNodeData.h"
#include "TreeNode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An aggregate, so a test can write {"COMPLETED", "TZID=Asia/Tokyo", "20240101T160000"} inline.
// The text goes through fromLatin1, so it must stay within Latin-1.
struct Property {
    const char* key;
    const char* parameters;
    const char* value;
};

std::shared_ptr<TovanaTreeNode> item(const QString& name, std::initializer_list<Property> properties = {})
{
    auto data = TovanaNodeData::leafDataWithName(name);
    ToDoItemRecord record;
    record.setText(u"SUMMARY"_s, name);
    for (const Property& p : properties)
        record.setValue(QString::fromLatin1(p.key), QString::fromLatin1(p.parameters), QString::fromLatin1(p.value));
    // The completed flag is derived from the record, so the two agree: of the sorted items below,
    // gamma, epsilon and zeta are completed.
    data->setIsCompleted(record.contains(u"COMPLETED"));
    data->setDetails(record);
    return TovanaTreeNode::treeNodeWithData(data);
}

std::shared_ptr<TovanaTreeNode> group(const QString& name)
{
    auto data = TovanaNodeData::groupDataWithName(name);
    data->setIsCalendar(true);
    return TovanaTreeNode::treeNodeWithData(data);
}

QStringList names(const TreeNode& parent)
{
    QStringList out;
    for (const TreeNodePtr& child : parent.children())
        out << toDoData(child.get())->name();
    return out;
}

TEST(TreeNode, KeepsParentsAndChildrenInStepAndCountsANodeAsItsOwnDescendant)
{
    const auto root = group(u"to do"_s);
    const auto home = group(u"Home"_s);
    const auto a = item(u"a"_s), b = item(u"b"_s), stranger = item(u"x"_s);
    root->insertChild(home, 0);
    home->insertChildren({a, b}, 0);
    EXPECT_EQ(a->nodeParent(), home.get());
    EXPECT_TRUE(a->isDescendantOfNode(root.get()));
    EXPECT_TRUE(home->isDescendantOfNode(home.get()));
    EXPECT_FALSE(home->isDescendantOfNode(a.get()));

    home->removeChild(stranger.get());
    EXPECT_EQ(names(*home), (QStringList{u"a"_s, u"b"_s})) << "removing a node that is no child changes nothing";

    root->insertChild(root, 0);
    // Here root is the parent of home, so accepting it would close a cycle. The count below looks
    // at root alone; the last check of names(*home) would also show a root that had slipped in.
    home->insertChild(root, 0);
    EXPECT_EQ(root->numberOfChildren(), 1) << "a node never goes under itself or its descendants";

    b->removeFromParent();
    EXPECT_EQ(b->nodeParent(), nullptr);
    EXPECT_EQ(names(*home), QStringList{u"a"_s});
}

TEST(TreeNode, AChildOutlivesItsParentWithoutOne)
{
    auto parent = group(u"g"_s);
    const auto child = item(u"c"_s);
    parent->insertChild(child, 0);
    // This drops the only shared pointer to the parent while the test still holds the child. The
    // child's link must be cleared then, or nodeParent would return a dangling pointer.
    parent.reset();
    EXPECT_EQ(child->nodeParent(), nullptr);
}

TEST(TreeNode, TheMinimumCoverHoldsEachSubtreeOnce)
{
    const auto root = group(u"to do"_s);
    const auto home = group(u"Home"_s), work = group(u"Work"_s);
    const auto a = item(u"a"_s), b = item(u"b"_s), c = item(u"c"_s);
    root->insertChildren({home, work}, 0);
    home->insertChildren({a, b}, 0);
    work->insertChild(c, 0);
    // The group absorbs its items whether they come before or after it in the input.
    EXPECT_EQ(TreeNode::minimumNodeCoverFromNodesInArray({a, home, b}), QList<TreeNodePtr>{home});
    // No group was selected, so none is put in: c stays c although it is the only child of work.
    EXPECT_EQ(TreeNode::minimumNodeCoverFromNodesInArray({a, c}), (QList<TreeNodePtr>{a, c}));
    EXPECT_EQ(TreeNode::minimumNodeCoverFromNodesInArray({c, root, a}), QList<TreeNodePtr>{root});
    EXPECT_TRUE(TreeNode::minimumNodeCoverFromNodesInArray({}).isEmpty());
}

TEST(TovanaNodeData, SortsByEachCodeThenByName)
{
    // Each expected string is the six names joined by spaces. Equal keys fall back to the name:
    // Beta and epsilon both have priority 5, and zeta's "junk" counts as 0 like alpha's missing
    // value. Status compares without case, as "X" comes before "none" and "none" before
    // "NEEDS-ACTION".
    const struct {
        int sortType;
        const char* want;
    } cases[] = {
        {ToDoSort::None, "alpha Beta gamma delta epsilon zeta"},
        {ToDoSort::Name, "alpha Beta delta epsilon gamma zeta"},
        // Larger first; missing is 0, after positive and before negative ones.
        {ToDoSort::Priority, "gamma Beta epsilon alpha zeta delta"},
        {ToDoSort::Sequence, "delta alpha epsilon gamma zeta Beta"},
        // Missing address first, then ascending ignoring case.
        {ToDoSort::Address, "alpha gamma zeta Beta epsilon delta"},
        {ToDoSort::Done, "alpha Beta delta epsilon gamma zeta"},
        // Not done first, then the latest completion first, by instant
        // (16:00 in Tokyo is before 08:00 in London the same day).
        {ToDoSort::CompletionDate, "alpha Beta delta gamma zeta epsilon"},
        // Descending; missing is "none".
        {ToDoSort::Status, "epsilon Beta delta gamma zeta alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortType);
        // Sorting reorders the children in place, so each case builds its own tree and starts from
        // the same insertion order.
        const auto root = group(u"to do"_s);
        root->insertChildren(
            {item(u"alpha"_s, {{"SEQUENCE", "", "1"}, {"STATUS", "", "NEEDS-ACTION"}}),
             item(u"Beta"_s, {{"PRIORITY", "", "5"}, {"SEQUENCE", "", "9"}, {"URL", "VALUE=URI", "http://b"}}),
             item(u"gamma"_s, {{"PRIORITY", "", "9"}, {"SEQUENCE", "", "3"}, {"URL", "VALUE=URI", "A"},
                               {"COMPLETED", "", "20240101T090000Z"}}),
             item(u"delta"_s, {{"PRIORITY", "", "-1"}, {"URL", "", "x"}}),
             item(u"epsilon"_s, {{"PRIORITY", "", "5"}, {"SEQUENCE", "", "1"}, {"URL", "", "http://z"},
                                 {"COMPLETED", "TZID=Asia/Tokyo", "20240101T160000"}, {"STATUS", "", "X"}}),
             item(u"zeta"_s, {{"PRIORITY", "", "junk"}, {"SEQUENCE", "", "3"}, {"URL", "VALUE=URI", "b"},
                              {"COMPLETED", "", "20240101T080000Z"}})},
            0);
        // None is not passed to the sort; its case pins the insertion order the others start from.
        if (c.sortType != ToDoSort::None)
            root->recursiveSortChildren2(c.sortType);
        EXPECT_EQ(names(*root).join(u' '), QString::fromLatin1(c.want));
    }
}

TEST(TovanaTreeNode, TheGroupSortLeavesLevelsOfItemsInTheUsersOrder)
{
    const auto root = group(u"to do"_s);
    const auto work = group(u"Work"_s), home = group(u"Home"_s);
    root->insertChildren({work, home}, 0);
    home->insertChildren({item(u"b"_s), item(u"a"_s)}, 0);
    // The root level holds groups and is sorted, while the items b and a keep their places;
    // recursiveSortChildren2 below reorders the items as well.
    root->recursiveSortChildren(ToDoSort::Name);
    EXPECT_EQ(names(*root), (QStringList{u"Home"_s, u"Work"_s}));
    EXPECT_EQ(names(*home), (QStringList{u"b"_s, u"a"_s}));
    root->recursiveSortChildren2(ToDoSort::Name);
    EXPECT_EQ(names(*home), (QStringList{u"a"_s, u"b"_s}));
}

TEST(TovanaNodeData, SettersKeepWhatTheyAreNotGiven)
{
    TovanaNodeData data(u"a"_s, true);
    ToDoItemRecord record;
    record.setText(u"SUMMARY"_s, u"a"_s);
    data.setDetails(record);
    // An empty optional means no change, not clear: the record set just before must survive, and
    // so must the red text colour further down.
    data.setDetails(std::nullopt);
    ASSERT_TRUE(data.details());
    EXPECT_EQ(data.details()->text(u"SUMMARY"), u"a"_s);
    data.setTextColor(QColor(Qt::red));
    data.setTextColor(std::nullopt);
    EXPECT_EQ(data.textColor(), QColor(Qt::red));
}

} // namespace
