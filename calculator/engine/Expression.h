#pragma once

#include <QString>

#include <memory>
#include <vector>

class Expression;
using ExpressionPtr = std::shared_ptr<Expression>;

// What a character needs to know on its way down the tree.
struct CharacterContext {
    // The setting "Calculate Immediately" at this moment: fold the left side
    // at each operator of lower or equal priority, and a bracket at its ")".
    bool calculateImmediately = true;
    // Brackets around the node the character has reached (a bracket hands
    // its content one more).
    int bracketDepth = 0;
};

// A node of the calculator's expression tree. The calculator never parses a
// finished line: each character typed is handed to the root, which answers
// with the node that takes its place (itself or a new one), so the tree
// always mirrors what has been typed so far. A caller stores what
// addCharacter() returns where the receiver was: the model as its root, a
// bracket as its content, an operator as its right operand.
//
// Nodes are shared (the model's root and the history hold the same nodes) and
// own their children. They are made only through the create() functions of
// the node classes, always held by a shared pointer. Main thread only.
//
// Depth: a character walks down the right edge of the tree only, and that
// edge holds at most three operators (strictly rising priority) per bracket,
// so brackets are nested at most maximumBracketDepth deep: a "(" that would go
// deeper is ignored like any other character that does not fit. Everything
// that visits the whole tree (string(), doubleValue(), calculate() and taking
// a tree down) works through a list of its own rather than recursion, so a
// long expression typed without folding costs time in proportion to its
// length and no stack.
class Expression : public std::enable_shared_from_this<Expression> {
public:
    enum class Kind { Number, Bracket, Add, Subtract, Multiply, Divide, Exponent };

    static constexpr int maximumBracketDepth = 64;

    virtual ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    Kind kind() const { return m_kind; }
    // 100 for a number, 75 for a bracket, 10 for "+" and "-", 50 for "*" and
    // "/", 60 for "^". Only an operator compares its own with a new one's.
    int priority() const { return m_priority; }
    bool isOperator() const { return m_kind >= Kind::Add; }

    // The node that takes this node's place; characters that do not fit are
    // ignored and the receiver answers itself.
    virtual ExpressionPtr addCharacter(char16_t character, const CharacterContext& context) = 0;

    // The text shown: a number as typed, "(" content [")"] for a bracket,
    // "left oper right" with a blank on each side of the operator.
    QString string() const;
    // Whether string() is empty (only an empty number's is), without making it.
    bool hasEmptyText() const;
    // Whether string() is exactly "-" (a number holding a sign alone).
    bool isBareSign() const;

    // A simplified node to take this node's place: an operator whose operands
    // simplify to numbers becomes a number with its value; numbers and
    // brackets answer themselves.
    ExpressionPtr calculate();
    virtual bool canCalculate() const { return false; }
    // The value in double precision, also of an unfinished expression (a
    // missing operand counts as 0). Dividing by zero gives not-a-number, as
    // a power without a real value does, so an error is never mistaken for
    // a result and stays an error through what follows.
    double doubleValue() const;

    // The rightmost number under the node, or nullptr (an operator still
    // waiting for its right operand).
    virtual Expression* rightestRight() { return this; }
    // Whether the right edge ends in a bracket that is still open.
    virtual bool deeperBracket() const { return false; }

protected:
    // Only the node classes' create() functions can name it, so every node
    // is made by one of them, inside a shared pointer.
    struct MadeByCreate {
        explicit MadeByCreate() = default;
    };

    Expression(Kind kind, int priority);

    // Moves the node's children into `into`, leaving it without any, so
    // dismantle() can take a deep tree down one node at a time.
    virtual void releaseChildren(std::vector<ExpressionPtr>& into);
    // Releases the given nodes; each one held nowhere else gives up its
    // children to the list first, so no destructor recurses.
    static void dismantle(std::vector<ExpressionPtr>& pending);

    ExpressionPtr self() { return shared_from_this(); }

private:
    Kind m_kind;
    int m_priority;
};
