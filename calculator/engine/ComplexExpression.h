#pragma once

#include "Expression.h"

// An operator with its two operands: the base of the five operator nodes
// below, never made itself. The right operand is absent until the first
// character of it arrives.
//
// A new operator of higher priority than this one binds to the last operand
// (it goes down the right edge); one of lower or equal priority takes this
// whole node as its left operand (so equal priorities group from the left,
// "^" too), folded first into a number when "Calculate Immediately" is on.
class ComplexExpression : public Expression {
public:
    // The operator node for "+", "-", "*", "/" or "^" with that left
    // operand and no right one; nullptr for any other character.
    static std::shared_ptr<ComplexExpression> create(char16_t oper, ExpressionPtr lefthand);
    static bool isOperatorCharacter(char16_t character);

    ExpressionPtr addCharacter(char16_t character, const CharacterContext& context) override;
    // The right operand is there and can be calculated.
    bool canCalculate() const override;
    Expression* rightestRight() override;
    bool deeperBracket() const override;

    // "+", "-", "*", "/" or "^".
    QString oper() const { return QString(operCharacter()); }
    QChar operCharacter() const;
    // This operator applied to two values.
    double combine(double lefthand, double righthand) const;

    // Never null.
    const ExpressionPtr& lefthand() const { return m_lefthand; }
    // Null until the right operand starts.
    const ExpressionPtr& righthand() const { return m_righthand; }
    void setLefthand(ExpressionPtr lefthand);
    void setRighthand(ExpressionPtr righthand);

    ~ComplexExpression() override;

protected:
    ComplexExpression(Kind kind, int priority, ExpressionPtr lefthand);
    void releaseChildren(std::vector<ExpressionPtr>& into) override;

private:
    ExpressionPtr m_lefthand;
    ExpressionPtr m_righthand;
};

class AddExpression final : public ComplexExpression {
public:
    AddExpression(MadeByCreate, ExpressionPtr lefthand) : ComplexExpression(Kind::Add, 10, std::move(lefthand)) {}
};

class SubtractExpression final : public ComplexExpression {
public:
    SubtractExpression(MadeByCreate, ExpressionPtr lefthand) : ComplexExpression(Kind::Subtract, 10, std::move(lefthand)) {}
};

class MultiplyExpression final : public ComplexExpression {
public:
    MultiplyExpression(MadeByCreate, ExpressionPtr lefthand) : ComplexExpression(Kind::Multiply, 50, std::move(lefthand)) {}
};

class DivideExpression final : public ComplexExpression {
public:
    DivideExpression(MadeByCreate, ExpressionPtr lefthand) : ComplexExpression(Kind::Divide, 50, std::move(lefthand)) {}
};

class ExponentExpression final : public ComplexExpression {
public:
    ExponentExpression(MadeByCreate, ExpressionPtr lefthand) : ComplexExpression(Kind::Exponent, 60, std::move(lefthand)) {}
};
