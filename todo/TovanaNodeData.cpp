/*
 * Holds what a to-do node carries and decides how two nodes are ordered. A comparison first
 * applies the rule for the sort code, giving -1, 0 or 1, and falls back to the names when that
 * rule finds no difference. The tree's sorting reaches it through TreeNode::compare.
 */
#include "TovanaNodeData.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace {

// Reduces a difference to -1, 0 or 1, so that a descending order needs no more than a minus sign
// in front.
int sign(int n)
{
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

int textOrder(const QString& a, const QString& b)
{
    return sign(QString::compare(a, b, Qt::CaseInsensitive));
}

} // namespace

TovanaNodeData::TovanaNodeData(const QString& name, bool isLeaf) : m_name(name), m_isLeaf(isLeaf) {}

std::shared_ptr<TovanaNodeData> TovanaNodeData::leafDataWithName(const QString& name)
{
    return std::make_shared<TovanaNodeData>(name, true);
}

std::shared_ptr<TovanaNodeData> TovanaNodeData::groupDataWithName(const QString& name)
{
    return std::make_shared<TovanaNodeData>(name, false);
}

void TovanaNodeData::setName(const QString& name)
{
    if (name != m_name)
        m_name = name;
}

void TovanaNodeData::setIconRep(const QImage& icon)
{
    if (icon != m_iconRep)
        m_iconRep = icon;
}

// No colour leaves the current one in place, so this call cannot reset it to black.
void TovanaNodeData::setTextColor(const std::optional<QColor>& colour)
{
    if (colour)
        m_textColor = *colour;
}

void TovanaNodeData::setDetails(std::optional<ToDoItemRecord> details)
{
    if (details)
        m_details = std::move(details);
}

int TovanaNodeData::compare(const TreeNodeData& otherData, int sortType) const
{
    const auto* other = dynamic_cast<const TovanaNodeData*>(&otherData);
    if (!other)
        return -1;
    // Stands in for absent details, so a root or new group compares like an item with none of the
    // properties.
    const ToDoItemRecord empty;
    const ToDoItemRecord& mine = m_details ? *m_details : empty;
    const ToDoItemRecord& theirs = other->m_details ? *other->m_details : empty;
    int order = 0;
    switch (sortType) {
    case ToDoSort::Priority:
        // Priorities 9 and 5 differ by 4, whose sign 1 is negated to -1, so the 9 comes first.
        order = -sign(mine.integer(u"PRIORITY") - theirs.integer(u"PRIORITY"));
        break;
    case ToDoSort::Sequence:
        order = sign(mine.integer(u"SEQUENCE") - theirs.integer(u"SEQUENCE"));
        break;
    case ToDoSort::Address:
        order = textOrder(mine.address(), theirs.address());
        break;
    case ToDoSort::Done:
        order = sign(int(m_isCompleted) - int(other->m_isCompleted));
        break;
    case ToDoSort::CompletionDate: {
        // By the instant, so completions written in different zones keep
        // their real order; an item without one comes first.
        const QDateTime a = mine.date(u"COMPLETED");
        const QDateTime b = theirs.date(u"COMPLETED");
        // Just one side has a readable date here: when it is this one the answer is 1, which puts
        // this item after the undated one. Two undated items stay at 0 and go on to the names.
        if (a.isValid() != b.isValid())
            order = a.isValid() ? 1 : -1;
        else if (a.isValid() && a != b)
            order = a > b ? -1 : 1;
        break;
    }
    case ToDoSort::Status: {
        const QString a = mine.contains(u"STATUS") ? mine.text(u"STATUS") : u"none"_s;
        const QString b = theirs.contains(u"STATUS") ? theirs.text(u"STATUS") : u"none"_s;
        // "none" follows "COMPLETED" in the alphabet, so textOrder gives 1 and the minus sign puts
        // the item without a status first.
        order = -textOrder(a, b);
        break;
    }
    default:
        break;
    }
    if (order != 0)
        return order;
    return textOrder(m_name, other->m_name);
}
