#include "Expression.h"

#include "BracketExpression.h"
#include "ComplexExpression.h"
#include "NumberExpression.h"

using namespace Qt::StringLiterals;

Expression::Expression(Kind kind, int priority) : m_kind(kind), m_priority(priority) {}

Expression::~Expression() = default;

void Expression::releaseChildren(std::vector<ExpressionPtr>&) {}

void Expression::dismantle(std::vector<ExpressionPtr>& pending)
{
    while (!pending.empty()) {
        ExpressionPtr node = std::move(pending.back());
        pending.pop_back();
        // A node the history or the model still holds keeps its children.
        if (node && node.use_count() == 1)
            node->releaseChildren(pending);
    }
}

bool Expression::hasEmptyText() const
{
    return m_kind == Kind::Number && static_cast<const NumberExpression*>(this)->number().isEmpty();
}

bool Expression::isBareSign() const
{
    return m_kind == Kind::Number && static_cast<const NumberExpression*>(this)->number() == u"-"_s;
}

QString Expression::string() const
{
    if (m_kind == Kind::Number)
        return static_cast<const NumberExpression*>(this)->number();

    // Pieces still to write, last one first: a node to write out, or (no
    // node) a bracket's ")" or an operator with its blanks.
    struct Piece {
        const Expression* node;
        QChar mark;
    };
    std::vector<Piece> pieces;
    pieces.push_back({this, {}});
    QString out;
    while (!pieces.empty()) {
        const Piece piece = pieces.back();
        pieces.pop_back();
        if (!piece.node) {
            if (piece.mark == u')') {
                out += piece.mark;
            } else {
                out += u' ';
                out += piece.mark;
                out += u' ';
            }
            continue;
        }
        switch (piece.node->kind()) {
        case Kind::Number:
            out += static_cast<const NumberExpression*>(piece.node)->number();
            break;
        case Kind::Bracket: {
            const auto* bracket = static_cast<const BracketExpression*>(piece.node);
            out += u'(';
            if (bracket->closed())
                pieces.push_back({nullptr, u')'});
            pieces.push_back({bracket->subExpression().get(), {}});
            break;
        }
        default: {
            const auto* complex = static_cast<const ComplexExpression*>(piece.node);
            if (complex->righthand())
                pieces.push_back({complex->righthand().get(), {}});
            pieces.push_back({nullptr, complex->operCharacter()});
            pieces.push_back({complex->lefthand().get(), {}});
            break;
        }
        }
    }
    return out;
}

double Expression::doubleValue() const
{
    if (m_kind == Kind::Number)
        return static_cast<const NumberExpression*>(this)->value();

    // Post-order: an operator is visited once to put its operands on the
    // list and once more, "combining", when both values are there.
    struct Visit {
        const Expression* node; // nullptr: an absent operand, 0
        bool combining;
    };
    std::vector<Visit> visits;
    std::vector<double> values;
    visits.push_back({this, false});
    while (!visits.empty()) {
        const Visit visit = visits.back();
        visits.pop_back();
        if (!visit.node) {
            values.push_back(0.0);
            continue;
        }
        switch (visit.node->kind()) {
        case Kind::Number:
            values.push_back(static_cast<const NumberExpression*>(visit.node)->value());
            break;
        case Kind::Bracket:
            // Its content's value, also while it is open.
            visits.push_back({static_cast<const BracketExpression*>(visit.node)->subExpression().get(), false});
            break;
        default: {
            const auto* complex = static_cast<const ComplexExpression*>(visit.node);
            if (visit.combining) {
                const double right = values.back();
                values.pop_back();
                const double left = values.back();
                values.pop_back();
                values.push_back(complex->combine(left, right));
            } else {
                visits.push_back({complex, true});
                visits.push_back({complex->righthand().get(), false});
                visits.push_back({complex->lefthand().get(), false});
            }
            break;
        }
        }
    }
    return values.empty() ? 0.0 : values.back();
}

namespace {

// An operator whose operands are both numbers becomes a number with its
// value; any other stays as it is.
ExpressionPtr simplified(const std::shared_ptr<ComplexExpression>& node)
{
    const Expression* left = node->lefthand().get();
    const Expression* right = node->righthand().get();
    if (!right || left->kind() != Expression::Kind::Number || right->kind() != Expression::Kind::Number)
        return node;
    return NumberExpression::withValue(node->combine(static_cast<const NumberExpression*>(left)->value(),
                                                     static_cast<const NumberExpression*>(right)->value()));
}

bool hasOperatorOperand(const ComplexExpression& node)
{
    return node.lefthand()->isOperator() || (node.righthand() && node.righthand()->isOperator());
}

} // namespace

ExpressionPtr Expression::calculate()
{
    if (!isOperator())
        return self();
    auto root = std::static_pointer_cast<ComplexExpression>(self());
    // Folding at each operator leaves numbers on both sides: the usual case.
    if (!hasOperatorOperand(*root))
        return simplified(root);

    // Only operators simplify (a bracket answers itself and is not entered),
    // so the walk goes through operators alone: each one, once its operands
    // are simplified, takes its place in its parent.
    struct Visit {
        std::shared_ptr<ComplexExpression> node;
        ComplexExpression* parent;
        bool left;
        bool operandsDone;
    };
    std::vector<Visit> visits;
    visits.push_back({std::move(root), nullptr, false, false});
    ExpressionPtr result;
    while (!visits.empty()) {
        Visit visit = std::move(visits.back());
        visits.pop_back();
        ComplexExpression* node = visit.node.get();
        if (!visit.operandsDone) {
            visits.push_back({visit.node, visit.parent, visit.left, true});
            if (node->righthand() && node->righthand()->isOperator())
                visits.push_back({std::static_pointer_cast<ComplexExpression>(node->righthand()), node, false, false});
            if (node->lefthand()->isOperator())
                visits.push_back({std::static_pointer_cast<ComplexExpression>(node->lefthand()), node, true, false});
            continue;
        }
        ExpressionPtr replacement = simplified(visit.node);
        if (!visit.parent)
            result = std::move(replacement);
        else if (visit.left)
            visit.parent->setLefthand(std::move(replacement));
        else
            visit.parent->setRighthand(std::move(replacement));
    }
    return result;
}
