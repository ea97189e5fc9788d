/*
 * Keeps a bounded list of nodes and the index of the browsed one, -1 when not browsing. Adding a
 * node ends browsing, so the index need not follow entries that shift when the oldest is removed.
 */
#include "History.h"

void History::moveBack()
{
    if (m_items.isEmpty() || m_currentItem == 0)
        return;
    // With 4 entries the first step lands on index 3, the next on 2.
    m_currentItem = active() ? m_currentItem - 1 : m_items.size() - 1;
}

void History::moveForward()
{
    if (active() && m_currentItem < m_items.size() - 1)
        ++m_currentItem;
}

std::optional<QString> History::string() const
{
    if (const ExpressionPtr node = currentExpression())
        return node->string();
    return std::nullopt;
}

ExpressionPtr History::currentExpression() const
{
    if (!active() || m_currentItem >= m_items.size())
        return nullptr;
    return m_items.at(m_currentItem);
}

void History::addExpression(ExpressionPtr node)
{
    m_items.append(std::move(node));
    while (m_items.size() > maximumItems)
        m_items.removeFirst();
    deactivate();
}
