/*
 * Sends each character typed after a "(" either into the bracket's content or to the bracket
 * itself, depending on whether it is closed. The node the content answers with is stored back as
 * the content, so the bracket stays put while the tree inside it grows. Another node takes its
 * place in three cases: folding at ")", a backspace while empty, and an operator after it is
 * closed.
 */
#include "BracketExpression.h"

#include "ComplexExpression.h"
#include "NumberExpression.h"

BracketExpression::BracketExpression(MadeByCreate)
    : Expression(Kind::Bracket, 75), m_subExpression(NumberExpression::create())
{
}

BracketExpression::~BracketExpression()
{
    // Null once dismantle() has emptied this node, so the destructors it triggers do not start
    // lists of their own.
    if (m_subExpression) {
        std::vector<ExpressionPtr> pending;
        releaseChildren(pending);
        dismantle(pending);
    }
}

std::shared_ptr<BracketExpression> BracketExpression::create()
{
    return std::make_shared<BracketExpression>(MadeByCreate());
}

void BracketExpression::releaseChildren(std::vector<ExpressionPtr>& into)
{
    if (m_subExpression)
        into.push_back(std::move(m_subExpression));
    m_subExpression.reset();
}

void BracketExpression::setExpression(ExpressionPtr content)
{
    m_subExpression = content ? std::move(content) : NumberExpression::create();
}

Expression* BracketExpression::rightestRight()
{
    return m_subExpression->rightestRight();
}

ExpressionPtr BracketExpression::addCharacter(char16_t character, const CharacterContext& context)
{
    const CharacterContext inside{context.calculateImmediately, context.bracketDepth + 1};
    const auto toContent = [&] {
        setExpression(m_subExpression->addCharacter(character, inside));
        return self();
    };

    if (character == u'(') {
        if (!m_subExpression->hasEmptyText())
            return toContent();
        // The depth inside counts this bracket: with 63 around it, it is the 64th and a further
        // "(" is ignored.
        if (inside.bracketDepth < maximumBracketDepth)
            setExpression(create());
        return self();
    }
    if (character == u')') {
        // An inner bracket still open closes first; an unfinished content
        // ignores the ")".
        if (m_subExpression->deeperBracket() || !m_subExpression->canCalculate())
            return toContent();
        if (context.calculateImmediately)
            return m_subExpression->calculate();
        m_closed = true;
        return self();
    }
    if (character == 0x7F) {
        // Backspace first takes off the ")" and reopens the bracket; the next one reaches the
        // content.
        if (m_closed) {
            m_closed = false;
            return self();
        }
        if (m_subExpression->hasEmptyText())
            return NumberExpression::create();
        return toContent();
    }
    if (ComplexExpression::isOperatorCharacter(character)) {
        if (m_closed)
            return ComplexExpression::create(character, self());
        return toContent();
    }
    // Digits and the decimal point reach the last number inside, also once
    // the bracket is closed.
    return toContent();
}
