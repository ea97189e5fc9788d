#pragma once

#include "Expression.h"

#include <QList>
#include <QString>

#include <optional>

// The calculator's history: the expressions calculated and their results,
// oldest first, at most 100 nodes (the last 50 calculations). The entries
// are the tree's own nodes, shared with the model, not copies: the newest
// entry after a calculation is the very number the model then holds as its
// root, so editing that number (a "." or a backspace right after a result)
// edits the entry too.
class History {
public:
    static constexpr qsizetype maximumItems = 100;

    // Starts browsing at the newest entry, or steps one older; nothing with
    // no entries or at the oldest.
    void moveBack();
    // One newer, while browsing and not at the newest; never ends browsing.
    void moveForward();
    void deactivate() { m_currentItem = -1; }
    bool active() const { return m_currentItem >= 0; }

    // The browsed entry's text, or nothing when not browsing.
    std::optional<QString> string() const;
    // The browsed entry, or nullptr when not browsing.
    ExpressionPtr currentExpression() const;

    // Appends the node (the oldest goes past maximumItems) and ends browsing.
    void addExpression(ExpressionPtr node);

    qsizetype count() const { return m_items.size(); }
    const ExpressionPtr& item(qsizetype index) const { return m_items.at(index); }

private:
    QList<ExpressionPtr> m_items;
    qsizetype m_currentItem = -1;
};
