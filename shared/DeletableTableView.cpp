/*
 * Paints the striped rows, column lines and drop marker around the base table's own painting, and
 * turns keys and row drags into selection moves or calls on the data source. A drag starts in
 * startDrag(), which packs one row number into mime data. Enter, move and drop events judge the
 * target through acceptedDrop(), and the row that passes is kept in m_dropRow for paintEvent() to
 * mark. The table does not change the model here: deletions and moves go to m_dataSource, which
 * may be null.
 */
#include "DeletableTableView.h"

#include "RowIndexDrag.h"
#include "TableDataSource.h"

#include "sound/SoundService.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

void TableDataSource::moveRowInTableView(DeletableTableView&, int, int) {}

DeletableTableView::DeletableTableView(const TableServices& services, QWidget* parent)
    : TypeaheadTableView(services, parent)
{
    // Qt's grid would draw horizontal lines too, so it is off and paintEvent() draws the vertical
    // ones.
    setShowGrid(false);
    // The base class paints after the stripes, so its alternate row fill would cover them.
    setAlternatingRowColors(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
}

QColor DeletableTableView::evenRowColour() { return QColor::fromRgbF(0.929f, 0.953f, 0.996f, 1.0f); }

QColor DeletableTableView::oddRowColour() { return QColor(Qt::white); }

void DeletableTableView::setRowsReorderable(bool reorderable)
{
    setDragEnabled(reorderable);
    setAcceptDrops(reorderable);
    viewport()->setAcceptDrops(reorderable);
    setDragDropMode(reorderable ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // Qt's own indicator stays off because paintEvent() draws the marker from m_dropRow.
    setDropIndicatorShown(false);
}

void DeletableTableView::moveSelectionTo(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex())) {
        services().sound.systemBeep();
        return;
    }
    const QModelIndex index = model()->index(row, 0, rootIndex());
    // Alone, whatever modifiers are held.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DeletableTableView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_dataSource && !selectedRows().isEmpty())
            m_dataSource->deleteSelectedRowsInTableView(*this);
        // Accepted even when nothing was deleted, so the key goes on to neither the type-ahead nor
        // a parent widget.
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // From the last selected row, as a single selection.
        const QList<int> rows = selectedRows();
        // With 5 as the last entry, Up goes to 4 and Down to 6. A step past either end is caught
        // in moveSelectionTo().
        if (!rows.isEmpty())
            moveSelectionTo(rows.constLast() + (event->key() == Qt::Key_Up ? -1 : 1));
        event->accept();
        return;
    }
    default:
        TypeaheadTableView::keyPressEvent(event);
    }
}

void DeletableTableView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    {
        // This painter lives in its own block so that it has ended before the base class opens
        // another one on the viewport.
        QPainter painter(viewport());
        const int rows = model() ? model()->rowCount(rootIndex()) : 0;
        // rowAt() gives -1 when the area starts below the last row. The loop then runs from row 0,
        // and the intersection with the area leaves nothing to fill.
        const int first = qMax(0, rowAt(area.top()));
        for (int row = first; row < rows; ++row) {
            const int top = rowViewportPosition(row);
            if (top > area.bottom())
                break;
            if (isRowHidden(row))
                continue;
            const QRect stripe(area.left(), top, area.width(), rowHeight(row));
            // The colour follows the row number, not the position on screen: with row 1 hidden,
            // rows 0 and 2 are neighbours and both tinted.
            painter.fillRect(stripe.intersected(area), row % 2 == 0 ? evenRowColour() : oddRowColour());
        }
    }
    // The cells go over the stripes; the column lines and the drop marker follow, so that the
    // cells cannot cover them.
    TypeaheadTableView::paintEvent(event);

    QPainter painter(viewport());
    painter.setPen(QColor(Qt::lightGray));
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        // The last pixel of the column: one that starts at 100 and is 50 wide gets its line at
        // 149.
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        if (x < area.left() || x > area.right())
            continue;
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    if (m_dropRow) {
        const int rows = model()->rowCount(rootIndex());
        // A drop row equal to the row count means after the last row: with 4 rows, 4 has no
        // position of its own, so the line goes on the bottom pixel of row 3.
        const int y = *m_dropRow < rows ? rowViewportPosition(*m_dropRow)
                                        : rowViewportPosition(rows - 1) + rowHeight(rows - 1) - 1;
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawLine(0, y, viewport()->width(), y);
    }
}

void DeletableTableView::startDrag(Qt::DropActions)
{
    const QList<int> rows = selectedRows();
    // The mime data carries a single row number, so a multiple selection is not dragged.
    if (rows.size() != 1)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(RowIndexDrag::mimeDataFor(rows.constFirst()));
    // The result is ignored because dropEvent() has already passed the move on. The base class's
    // startDrag() would go on to remove or clear the dragged cells after a move.
    drag->exec(Qt::MoveAction);
}

int DeletableTableView::proposedDropRow(const QPoint& pos) const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const int row = rowAt(pos.y());
    if (row < 0)
        return rows;
    // For a row at y 60 that is 20 high, 65 gives the row itself and 70 gives the next one.
    return pos.y() < rowViewportPosition(row) + rowHeight(row) / 2 ? row : row + 1;
}

std::optional<int> DeletableTableView::acceptedDrop(const QDropEvent* event) const
{
    // Only this table's own rows, only "Row Index".
    if (event->source() != this || !model())
        return std::nullopt;
    const std::optional<int> source = RowIndexDrag::rowOf(event->mimeData());
    if (!source)
        return std::nullopt;
    // This counts the gaps between rows, so it runs from 0 to the row count inclusive.
    const int proposed = proposedDropRow(event->position().toPoint());
    if (!RowIndexDrag::acceptsDrop(*source, proposed, model()->rowCount(rootIndex())))
        return std::nullopt;
    return proposed;
}

void DeletableTableView::showDropRow(std::optional<int> row)
{
    // Move events come in quick succession; only a changed target is worth a repaint.
    if (row == m_dropRow)
        return;
    m_dropRow = row;
    viewport()->update();
}

void DeletableTableView::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering is accepted even where a drop is not possible at that point, since Qt sends no move
    // events after an ignored enter.
    if (event->source() == this && RowIndexDrag::rowOf(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        showDropRow(acceptedDrop(event));
        return;
    }
    event->ignore();
}

void DeletableTableView::dragMoveEvent(QDragMoveEvent* event)
{
    const std::optional<int> row = acceptedDrop(event);
    showDropRow(row);
    if (row) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DeletableTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    showDropRow(std::nullopt);
    event->accept();
}

void DeletableTableView::dropEvent(QDropEvent* event)
{
    showDropRow(std::nullopt);
    // Worked out again from the drop's own position, so clearing the marker first loses nothing.
    const std::optional<int> row = acceptedDrop(event);
    const std::optional<int> source = RowIndexDrag::rowOf(event->mimeData());
    if (!row || !source || !m_dataSource) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The target is counted with the dragged row still in place: row 1 dropped on the lower half
    // of row 3 is passed as 1 and 4.
    m_dataSource->moveRowInTableView(*this, *source, *row);
}
