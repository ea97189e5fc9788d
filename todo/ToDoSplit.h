#pragma once

// The divider between the to-do outline (above) and the calendar pane
// (below), in points from the top of the window's frame, for a window whose
// frame is height points high.
namespace ToDoSplit {

// The divider never comes nearer the top than this.
inline constexpr double smallestCoordinate = 120;

// The lowest the divider goes: 180 points above the frame's bottom, and
// never above the smallest coordinate, so a short window keeps a divider
// that can be placed at all.
double largestCoordinate(double height);

// A divider position the user proposes, kept within the two bounds.
double constrain(double proposed, double height);

} // namespace ToDoSplit
