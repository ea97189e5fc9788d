#pragma once

#include "TreeNode.h"

#include "input/KeyTranslation.h"

#include <QTreeView>

#include <functional>

class ToDoOutlineModel;

// The to-do outline: a tree view with the outline's keys, the clipboard
// commands, striped rows (rows 0, 2, 4, ... tinted, the others white) and
// light vertical lines between the columns.
//
// Keys, by the first character of the key press (modifiers ignored): Up and
// Down select the row above or below alone (a beep at either end, nothing
// without a selection), Return asks to edit the selected name, Enter and
// Insert ask for a new item, Delete, forward delete and the delete-character
// key ask to delete the selection. Any other key that types text is
// dropped: typing never edits or selects anything. Keys that type nothing
// (Home, Page Down, ...) keep the tree view's own meaning.
//
// The commands themselves are the window's: the view only signals them.
class DeletableOutlineView : public QTreeView {
    Q_OBJECT

public:
    static inline const QColor stripe = QColor::fromRgbF(0.929f, 0.953f, 0.996f);

    explicit DeletableOutlineView(QWidget* parent = nullptr);

    void setToDoModel(ToDoOutlineModel* model);
    // Where a key with Command (Ctrl) held goes first: the panel's command
    // keys; true when it was taken.
    void setCommandKeys(std::function<bool(const tovana::TranslatedKey&)> route) { m_commandKeys = std::move(route); }
    ToDoOutlineModel* toDoModel() const { return m_model; }

    // The node of the current row (the row last added to the selection), or
    // null.
    TreeNodePtr selectedItem() const;
    // The nodes of all selected rows, in row order.
    QList<TreeNodePtr> allSelectedItems() const;
    // Selects the rows of those nodes that are shown (after clearing the
    // selection unless extend), the last of them current.
    void selectItems(const QList<TreeNodePtr>& nodes, bool extend);

public slots:
    // The clipboard commands, as the panel's command keys send them to the
    // widget with the focus.
    void copy() { emit copyRequested(); }
    void cut() { emit cutRequested(); }
    void paste() { emit pasteRequested(); }
    void duplicate() { emit duplicateRequested(); }

signals:
    void copyRequested();
    void cutRequested();
    void pasteRequested();
    void duplicateRequested();
    void enterEdit();
    void addLeaf();
    void deleteSelections();
    void beep();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void moveSelection(int by);

    ToDoOutlineModel* m_model = nullptr;
    std::function<bool(const tovana::TranslatedKey&)> m_commandKeys;
};
