#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidgetAction>

class QMenu;

// One item of a window's toolbar, known by its identifier.
//
// It is an action: its text shows the label, and a toolbar shows it as a button
// or, once given a view (setView), as that widget. The palette label names
// it where the toolbar's items are listed for customising. The menu form is
// what stands for the item in the toolbar's overflow or text-only menu; it is
// only there when the item was made with a menu.
class ToolbarItem : public QWidgetAction {
    Q_OBJECT

public:
    ToolbarItem(const QString& identifier, QObject* parent);

    QString identifier() const { return m_identifier; }

    // The label as given; an "&" in it is shown as itself, never taken for
    // a mnemonic ("Alarms & Chimes").
    QString label() const { return m_label; }
    void setLabel(const QString& label);

    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& label) { m_paletteLabel = label; }

    // The object the item's action works on; not owned, and forgotten when it
    // is destroyed.
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }

    // An action (a child of this item) whose menu is the item's menu; nullptr
    // when the item has none.
    QAction* menuFormRepresentation() const { return m_menuForm; }
    // Takes form as a child, deleting an earlier one.
    void setMenuFormRepresentation(QAction* form);

    // Content-setting steps for addToolbarItem.
    // A QIcon, QPixmap or QImage becomes the item's icon.
    static void setImage(ToolbarItem& item, const QVariant& content);
    // A QWidget* becomes the item's view; the item takes ownership of it.
    static void setView(ToolbarItem& item, const QVariant& content);

    // Shows view, which the item does not own, wherever the item is placed
    // (one place at a time): a copy of a prepared item shows the prepared
    // item's view itself. When the item leaves a toolbar, or is destroyed,
    // the view is hidden and set free (no parent) for its owner.
    void setSharedView(QWidget* view);
    // The shared view, else the owned one; nullptr when there is none.
    QWidget* view() const;

    ~ToolbarItem() override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void deleteWidget(QWidget* widget) override;

private:
    QString m_identifier;
    QString m_label;
    QString m_paletteLabel;
    QPointer<QObject> m_target;
    QPointer<QAction> m_menuForm;
    QPointer<QWidget> m_sharedView;
};
