#pragma once

#include <QToolButton>

class QActionGroup;
class QMenu;

// A pop-up button: a button titled with its selected item that opens a menu
// of items, each with a tag. The menu is the button's own, so a toolbar in
// text-only mode can show it as the submenu of a plain menu item. Picking an
// item selects it and emits itemPicked; selecting from code emits nothing.
class CalendarPopupButton : public QToolButton {
    Q_OBJECT

public:
    explicit CalendarPopupButton(QWidget* parent = nullptr);

    QMenu* itemMenu() const { return m_menu; }

    QAction* addItem(const QString& title, int tag);
    // Takes an action made elsewhere (with its tag in data()) as an item.
    void adoptItem(QAction* item);
    void removeAllItems();
    int count() const;

    void selectItemAtIndex(int index);
    // Returns whether an item has that tag.
    bool selectItemWithTag(int tag);
    int indexOfSelectedItem() const;
    // The selected item's tag, or -1.
    int selectedTag() const;

signals:
    void itemPicked(int tag);

private:
    void showSelected(QAction* item);

    QMenu* m_menu;
    QActionGroup* m_group;
};
