#pragma once

#include "WindowToolbar.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QListWidget;
class QListWidgetItem;

// The panel in which the user chooses a toolbar's items and their order: the
// items the toolbar allows on one side, the toolbar's own on the other (in
// order, rearranged by dragging or with the buttons), the display mode, and
// the default set. Done accepts; Cancel or Escape leaves the toolbar as it
// was. Open it with open(): it is modal on its window only.
class ToolbarCustomizeDialog : public QDialog {
    Q_OBJECT

public:
    ToolbarCustomizeDialog(WindowToolbar& toolbar, ToolbarDelegate& delegate, QWidget* parent);

    QStringList chosenIdentifiers() const;
    WindowToolbar::DisplayMode chosenDisplayMode() const;

    // What the buttons do, for keyboard users and tests.
    void addAllowedItem(int row);
    void removeToolbarItem(int row);
    void moveToolbarItem(int row, int by);
    void useDefaultSet();

    QListWidget* allowedList() const { return m_allowed; }
    QListWidget* toolbarList() const { return m_chosen; }

private:
    QListWidgetItem* entryFor(const QString& identifier);
    void setChosen(const QStringList& identifiers);

    WindowToolbar& m_toolbar;
    ToolbarDelegate& m_delegate;
    QListWidget* m_allowed;
    QListWidget* m_chosen;
    QComboBox* m_mode;
};
