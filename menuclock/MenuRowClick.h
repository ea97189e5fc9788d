#pragma once

class QAction;
class QMouseEvent;
class QWidget;

// A row of the clock menu drawn by a widget of its own (a world-clock
// location, a stock) is chosen as a plain item is: a left-button release
// inside the row closes the menus it stands in and triggers item (when it
// is still there). Does nothing for any other release.
void chooseMenuRow(QWidget& row, const QMouseEvent& release, QAction* item);
