/*
 * Orders table rows by the value each has under one column. sortedRowOrder() gathers the column's
 * cells, decides once whether numbers compare as texts, then stable-sorts row indices through
 * ORDER_BY_CONTEXT(), which hands each pair to compareCells(). The rows themselves are not moved;
 * the caller applies the returned order.
 */
#include "RowOrder.h"

#include "plist/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

std::weak_ordering compareNumbers(double first, double second)
{
    // NaN would make every comparison false; it sorts after the numbers.
    const bool firstNan = std::isnan(first);
    const bool secondNan = std::isnan(second);
    // false orders before true, so two NaNs are equivalent.
    if (firstNan || secondNan)
        return firstNan <=> secondNan;
    if (first < second)
        return std::weak_ordering::less;
    if (second < first)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

std::weak_ordering compareTexts(const QString& first, const QString& second)
{
    return QString::compare(first, second, Qt::CaseInsensitive) <=> 0;
}

const QVariant* cellOf(const QVariantMap& row, const QString& key)
{
    const auto found = row.constFind(key);
    // The pointer leads into the row's own map, so it holds only while the row is unchanged. A key
    // stored with an invalid value still counts as a cell.
    return found == row.constEnd() ? nullptr : &found.value();
}

} // namespace

bool isNumberCell(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::Bool || tovana::PropertyList::isIntegerType(type)
        || tovana::PropertyList::isRealType(type);
}

std::weak_ordering compareCells(const QVariant* first, const QVariant* second, bool numbersAsText)
{
    if (!first || !second)
        return (first != nullptr) <=> (second != nullptr);
    const bool firstNumber = isNumberCell(*first);
    const bool secondNumber = isNumberCell(*second);
    if (firstNumber && secondNumber && !numbersAsText)
        return compareNumbers(first->toDouble(), second->toDouble());
    // The operands below are swapped so that a number in first gives false <=> true, which is
    // less.
    if (firstNumber != secondNumber && !numbersAsText)
        // Comparing this pair as texts while other pairs compare as numbers
        // would make the order go round (9 < 10 < "1a" < 9).
        return secondNumber <=> firstNumber;
    return compareTexts(first->toString(), second->toString());
}

std::weak_ordering ORDER_BY_CONTEXT(const QVariantMap& left, const QVariantMap& right, const RowSortContext& context)
{
    if (context.column.isEmpty())
        return std::weak_ordering::equivalent;
    // Swapping mirrors the whole order, so missing cells come last when descending. Equivalent
    // rows stay equivalent, and a stable sort keeps their order in both directions.
    const QVariantMap& firstRow = context.descending ? right : left;
    const QVariantMap& secondRow = context.descending ? left : right;
    return compareCells(cellOf(firstRow, context.column), cellOf(secondRow, context.column), context.numbersAsText);
}

bool mixesNumbersAndOthers(const QList<const QVariant*>& cells)
{
    bool numbers = false;
    bool others = false;
    for (const QVariant* cell : cells) {
        if (cell)
            (isNumberCell(*cell) ? numbers : others) = true;
    }
    return numbers && others;
}

QList<qsizetype> sortedRowOrder(const QList<QVariantMap>& rows, RowSortContext context)
{
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    if (context.column.isEmpty())
        return order;
    QList<const QVariant*> cells;
    cells.reserve(rows.size());
    for (const QVariantMap& row : rows)
        cells.append(cellOf(row, context.column));
    // Replaces whatever the caller set, in this function's own copy. One choice serves all pairs:
    // 9, 10 and "1a" sort as texts into 10, "1a", 9.
    context.numbersAsText = mixesNumbersAndOthers(cells);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        return ORDER_BY_CONTEXT(rows.at(left), rows.at(right), context) < 0;
    });
    return order;
}
