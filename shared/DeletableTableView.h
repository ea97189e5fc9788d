#pragma once

#include "TypeaheadTableView.h"

#include <optional>

class TableDataSource;

// The list editors' table: rows striped in a pale blue and white (row 0
// tinted, the space below the last row left plain), vertical grid lines in
// light grey and no horizontal ones, whole rows selected. Delete and
// Backspace ask the data source to delete the selected rows; Up and Down
// move a single selection one row (beeping at either end, doing nothing
// without a selection); any other key goes to the type-ahead. A table made
// reorderable drags one row at a time ("Row Index", see RowIndexDrag) and
// hands accepted drops to its data source.
//
// Main thread only.
class DeletableTableView : public TypeaheadTableView {
    Q_OBJECT

public:
    DeletableTableView(const TableServices& services, QWidget* parent = nullptr);

    // Not owned; nullptr (the default) makes the Delete keys do nothing. Must
    // outlive the table or be taken off it first.
    void setDataSource(TableDataSource* source) { m_dataSource = source; }
    TableDataSource* dataSource() const { return m_dataSource; }

    // Whether rows are dragged to reorder them.
    void setRowsReorderable(bool reorderable);

    // The row colours: the tint of the even rows and the white of the odd ones.
    static QColor evenRowColour();
    static QColor oddRowColour();

    // Selects row alone and scrolls it into view, as the arrow keys do; a
    // row that does not exist beeps and keeps the selection.
    void moveSelectionTo(int row);

    // Where a drop at pos (viewport coordinates) would put a dragged row:
    // before the row whose upper half pos is in, after it in the lower half,
    // after the last row below the rows.
    int proposedDropRow(const QPoint& pos) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The accepted drop row of a drag event, or none.
    std::optional<int> acceptedDrop(const QDropEvent* event) const;
    void showDropRow(std::optional<int> row);

    TableDataSource* m_dataSource = nullptr;
    std::optional<int> m_dropRow;
};
