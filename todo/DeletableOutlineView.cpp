/*
 * Connects the outline to its model and to the window's commands. Key presses either move the
 * selection here or leave as signals, and nodes and rows are translated through m_model, which
 * setToDoModel() has to set first; until then the selection methods return empty or do nothing.
 * The selection model holds the only selection state: selectItems() and moveSelection() make the
 * row they choose current, and selectedItem() prefers that row. Painting adds the stripes and
 * column lines around the base class's own row drawing.
 */
#include "DeletableOutlineView.h"

#include "ToDoKeys.h"
#include "ToDoLog.h"
#include "ToDoOutlineModel.h"

#include "input/KeyTranslation.h"

#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

DeletableOutlineView::DeletableOutlineView(QWidget* parent) : QTreeView(parent)
{
    // The stripes are drawn row by row (drawRow()); below the last row the
    // view stays white.
    setAlternatingRowColors(false);
    // Rows that drawRow() does not tint show this white base, as does the space below the last
    // row.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Double click or F2 edits; typing never starts an edit.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    // Equal heights are also what lets drawRow() work out a row's number by dividing by the
    // height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Sorting happens once per header click, through the window.
    setSortingEnabled(false);
    // With built-in sorting off, the header reports clicks only if its sections are clickable.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
}

void DeletableOutlineView::setToDoModel(ToDoOutlineModel* model)
{
    // The typed pointer is kept beside the base class's own and set in the same call, so indexes
    // of the view can be passed to m_model.
    m_model = model;
    setModel(model);
}

TreeNodePtr DeletableOutlineView::selectedItem() const
{
    if (!m_model || !selectionModel())
        return {};
    const QModelIndex current = selectionModel()->currentIndex();
    // The current row can be unselected, for instance after clearSelection(), which leaves the
    // current index alone. In that case the lowest selected row is returned instead.
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), current.parent()))
        if (TreeNode* node = m_model->nodeFor(current))
            return node->shared_from_this();
    const QList<TreeNodePtr> all = allSelectedItems();
    return all.isEmpty() ? TreeNodePtr() : all.constLast();
}

QList<TreeNodePtr> DeletableOutlineView::allSelectedItems() const
{
    QList<TreeNodePtr> nodes;
    if (!m_model || !selectionModel())
        return nodes;
    QModelIndexList rows = selectionModel()->selectedRows();
    // The selection model promises no order, so rows are sorted by their vertical position. Rows
    // scrolled out of view still have positions and sort correctly.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return visualRect(a).top() < visualRect(b).top();
    });
    for (const QModelIndex& row : rows)
        if (TreeNode* node = m_model->nodeFor(row))
            nodes << node->shared_from_this();
    return nodes;
}

void DeletableOutlineView::selectItems(const QList<TreeNodePtr>& nodes, bool extend)
{
    if (!m_model || !selectionModel())
        return;
    if (!extend)
        selectionModel()->clearSelection();
    for (const TreeNodePtr& node : nodes) {
        const QModelIndex index = m_model->indexFor(node.get());
        if (!index.isValid())
            continue;
        // Every ancestor is opened so that the selected row is not hidden inside a collapsed
        // parent.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            expand(up);
        // Without a clear flag each call adds its row to the selection, and the last node found
        // ends up current.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void DeletableOutlineView::moveSelection(int by)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->hasSelection())
        return;
    // Only the sign of by counts. The step goes to the neighbouring visible row, whatever its
    // level, and passes over the children of collapsed rows.
    const QModelIndex next = by < 0 ? indexAbove(current) : indexBelow(current);
    if (!next.isValid()) {
        emit beep();
        return;
    }
    scrollTo(next);
    selectionModel()->setCurrentIndex(next.siblingAtColumn(current.column()),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DeletableOutlineView::keyPressEvent(QKeyEvent* event)
{
    const tovana::TranslatedKey key = tovana::translateKey(*event);
    // The command route comes before the outline keys, so it can claim a combination that would
    // otherwise act as Return or Delete. A key it declines goes on through the checks below.
    if ((key.modifiers & tovana::KeyCombination::command) && m_commandKeys && m_commandKeys(key)) {
        event->accept();
        return;
    }
    switch (ToDoKeys::outlineAction(key.characterIgnoringModifiers())) {
    case ToDoKeys::OutlineAction::SelectAbove: moveSelection(-1); return;
    case ToDoKeys::OutlineAction::SelectBelow: moveSelection(1); return;
    case ToDoKeys::OutlineAction::EnterEdit: emit enterEdit(); return;
    case ToDoKeys::OutlineAction::AddItem: emit addLeaf(); return;
    case ToDoKeys::OutlineAction::DeleteItems: emit deleteSelections(); return;
    case ToDoKeys::OutlineAction::Other: break;
    }
    tovana::debugLine(lcToDo(), u"DeletableOutlineView key %1 shift= %2"_s.arg(int(key.character()))
                                    .arg(event->modifiers() & Qt::ShiftModifier ? 1 : 0));
    tovana::debugLine(lcToDo(), u"keyDown in Typeahead"_s);
    // Typed text finds no one to take it: the outline has no type-ahead.
    if (!key.functionKey && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        // Accepting the event here keeps it from the base class, whose keyboard search would move
        // the selection.
        event->accept();
        return;
    }
    // Shortcuts are the window's; the tree view keeps its navigation keys.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void DeletableOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // Rows count from the top of the content, so the tint stays with its row
    // whatever part of the view is redrawn.
    const int pitch = std::max(1, option.rect.height());
    // Adding half a height rounds to the nearest row. With a top of 40, an offset of 60 and a
    // height of 20, (40 + 60 + 10) / 20 gives row 5, which stays white.
    const int row = (option.rect.top() + verticalOffset() + pitch / 2) / pitch;
    // The tint goes down before the base class draws, so text and selection appear on top of it.
    if (row % 2 == 0)
        painter->fillRect(option.rect, stripe);
    QTreeView::drawRow(painter, option, index);
    painter->save();
    painter->setPen(QColor(211, 211, 211));
    for (int section = 0; section < header()->count(); ++section) {
        if (header()->isSectionHidden(section))
            continue;
        // The half pixel centres the line on the section's last pixel column: a section from 0
        // with width 100 gets its line at 99.5.
        const double right = int(header()->sectionViewportPosition(section) + header()->sectionSize(section)) - 0.5;
        // QRect::bottom() is the last row of pixels inside the rectangle, so one more joins the
        // line to that of the next row.
        painter->drawLine(QPointF(right, option.rect.top()), QPointF(right, option.rect.bottom() + 1));
    }
    painter->restore();
}

void DeletableOutlineView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty() || !m_model)
        return;
    QMimeData* data = m_model->mimeData(rows);
    if (!data)
        return;
    tovana::debugLine(lcToDo(), u"draggingSourceOperationMaskForLocal %1"_s.arg(int(supportedActions)));
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(data);
    // The drop itself moves the nodes (or adds an item, elsewhere); the rows
    // are never removed here as a plain move of a view would.
    drag->exec(supportedActions, Qt::MoveAction);
}
