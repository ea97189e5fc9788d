#pragma once

#include "Expression.h"

// A bracket: open while its content is typed, then closed by ")" (or, when
// "Calculate Immediately" is on, replaced at its ")" by its content
// simplified). Everything typed while it is open goes to its content,
// operators included; a closed bracket takes an operator after it as the
// left operand of a new operator, and still hands digits to its content.
class BracketExpression final : public Expression {
public:
    // An open bracket around an empty number.
    static std::shared_ptr<BracketExpression> create();

    ExpressionPtr addCharacter(char16_t character, const CharacterContext& context) override;
    // Once closed.
    bool canCalculate() const override { return m_closed; }
    Expression* rightestRight() override;
    // While open; the content is not asked.
    bool deeperBracket() const override { return !m_closed; }

    // Never null.
    const ExpressionPtr& subExpression() const { return m_subExpression; }
    void setExpression(ExpressionPtr content);
    bool closed() const { return m_closed; }

    explicit BracketExpression(MadeByCreate);
    ~BracketExpression() override;

protected:
    void releaseChildren(std::vector<ExpressionPtr>& into) override;

private:

    ExpressionPtr m_subExpression;
    bool m_closed = false;
};
