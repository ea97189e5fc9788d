#include "ToDoSplit.h"

#include <algorithm>

namespace ToDoSplit {

double largestCoordinate(double height)
{
    // A window lower than 300 points would give a largest coordinate below
    // the smallest, and std::clamp a meaningless answer.
    return std::max(smallestCoordinate, height - 180);
}

double constrain(double proposed, double height)
{
    return std::clamp(std::min(proposed, height - 96), smallestCoordinate, largestCoordinate(height));
}

} // namespace ToDoSplit
