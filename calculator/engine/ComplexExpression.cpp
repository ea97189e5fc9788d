/*
 * Grows and evaluates the operator nodes of the tree. A typed character goes to the right operand,
 * whose answer is stored back, or makes a new operator that takes this whole node as its left
 * operand. The right operand stays null until it is begun, so the methods that walk the right edge
 * check for it first. Expression::calculate() uses combine() and the two setters to put simplified
 * operands back in place.
 */
#include "ComplexExpression.h"

#include "BracketExpression.h"
#include "NumberExpression.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

ComplexExpression::ComplexExpression(Kind kind, int priority, ExpressionPtr lefthand)
    : Expression(kind, priority), m_lefthand(lefthand ? std::move(lefthand) : NumberExpression::create())
{
}

ComplexExpression::~ComplexExpression()
{
    // Both are null once dismantle() has emptied this node. Otherwise the children go onto a list,
    // so a long chain of operators comes down in a loop and not by nested destructor calls.
    if (m_lefthand || m_righthand) {
        std::vector<ExpressionPtr> pending;
        releaseChildren(pending);
        dismantle(pending);
    }
}

void ComplexExpression::releaseChildren(std::vector<ExpressionPtr>& into)
{
    if (m_lefthand)
        into.push_back(std::move(m_lefthand));
    if (m_righthand)
        into.push_back(std::move(m_righthand));
    m_lefthand.reset();
    m_righthand.reset();
}

bool ComplexExpression::isOperatorCharacter(char16_t character)
{
    // Keep in step with create(): a character accepted here but not there would be handled in
    // addCharacter() as part of the operand.
    return character == u'+' || character == u'-' || character == u'*' || character == u'/' || character == u'^';
}

std::shared_ptr<ComplexExpression> ComplexExpression::create(char16_t oper, ExpressionPtr lefthand)
{
    switch (oper) {
    case u'+':
        return std::make_shared<AddExpression>(MadeByCreate(), std::move(lefthand));
    case u'-':
        return std::make_shared<SubtractExpression>(MadeByCreate(), std::move(lefthand));
    case u'*':
        return std::make_shared<MultiplyExpression>(MadeByCreate(), std::move(lefthand));
    case u'/':
        return std::make_shared<DivideExpression>(MadeByCreate(), std::move(lefthand));
    case u'^':
        return std::make_shared<ExponentExpression>(MadeByCreate(), std::move(lefthand));
    default:
        return nullptr;
    }
}

QChar ComplexExpression::operCharacter() const
{
    switch (kind()) {
    case Kind::Add:
        return u'+';
    case Kind::Subtract:
        return u'-';
    case Kind::Multiply:
        return u'*';
    case Kind::Divide:
        return u'/';
    case Kind::Exponent:
        return u'^';
    default:
        return {};
    }
}

double ComplexExpression::combine(double lefthand, double righthand) const
{
    switch (kind()) {
    case Kind::Add:
        return lefthand + righthand;
    case Kind::Subtract:
        return lefthand - righthand;
    case Kind::Multiply:
        return lefthand * righthand;
    case Kind::Divide:
        // An error rather than a number: 7/0 + 5 must not read as 5.
        if (righthand == 0.0)
            return std::numeric_limits<double>::quiet_NaN();
        return lefthand / righthand;
    case Kind::Exponent:
        return std::pow(lefthand, righthand);
    default:
        return 0.0;
    }
}

void ComplexExpression::setLefthand(ExpressionPtr lefthand)
{
    // Null becomes an empty number because Expression::calculate() reads the left operand without
    // a check.
    m_lefthand = lefthand ? std::move(lefthand) : NumberExpression::create();
}

void ComplexExpression::setRighthand(ExpressionPtr righthand)
{
    m_righthand = std::move(righthand);
}

bool ComplexExpression::canCalculate() const
{
    return m_righthand && m_righthand->canCalculate();
}

Expression* ComplexExpression::rightestRight()
{
    return m_righthand ? m_righthand->rightestRight() : nullptr;
}

bool ComplexExpression::deeperBracket() const
{
    return m_righthand && m_righthand->deeperBracket();
}

ExpressionPtr ComplexExpression::addCharacter(char16_t character, const CharacterContext& context)
{
    const auto toRight = [&] {
        // The operand may answer with a different node: a "*" typed after "1 + 2" brings back "2
        // *" as the new right operand.
        m_righthand = m_righthand->addCharacter(character, context);
        return self();
    };

    // While a bracket on the right edge is open, everything goes into it.
    if (deeperBracket())
        return toRight();

    std::shared_ptr<ComplexExpression> made;
    if (isOperatorCharacter(character)) {
        const Expression* leaf = rightestRight();
        const bool operandReady = leaf && !leaf->hasEmptyText() && !leaf->isBareSign();
        // Made without its left operand just to compare priorities; that operand is set at the
        // end, or this node is dropped when the character goes down the right edge.
        if (operandReady)
            made = create(character, nullptr);
        else if (character != u'-')
            return self(); // "1++" is "1 +"
        // A "-" with no right operand yet signs it, below.
    }

    if (!made) {
        if (character == 0x7F) {
            // The left operand comes back as it now is: if "2 * 3" was folded when "+" was typed,
            // a backspace after the "+" leaves 6.
            if (!m_righthand || m_righthand->hasEmptyText())
                return m_lefthand; // the operator goes
            return toRight();
        }
        if (character == u'(') {
            if (!m_righthand) {
                if (context.bracketDepth < maximumBracketDepth)
                    m_righthand = BracketExpression::create();
                return self();
            }
            return toRight();
        }
        if (!m_righthand)
            m_righthand = NumberExpression::create();
        return toRight();
    }

    // A tighter operator binds to the last operand: the character goes down
    // the right edge, where the number (or closed bracket) takes it.
    if (made->priority() > priority())
        return toRight();
    // With "1 + 2 * 3" in the tree, another "+" has equal priority to the root, so the left
    // operand becomes 7 when folding and the whole expression otherwise.
    made->setLefthand(context.calculateImmediately ? calculate() : self());
    return made;
}
