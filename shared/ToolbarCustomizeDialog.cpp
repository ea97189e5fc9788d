/*
 * Builds the panel for choosing a toolbar's items. Each list row carries its item's identifier in
 * a data role, so the right-hand list itself holds the current choice: adding, removing, moving
 * and dragging change only that list, and chosenIdentifiers reads it back in row order. Rows for
 * both lists come from entryFor, which has the toolbar or the delegate make a temporary item and
 * copies its label, icon and tooltip. The dialog does not apply the choice to the toolbar; it
 * offers the result through chosenIdentifiers and chosenDisplayMode.
 */
#include "ToolbarCustomizeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The identifier needs a role of its own because the visible text is usually a label that differs
// from it.
constexpr int identifierRole = Qt::UserRole + 1;
constexpr QSize entryIconSize(24, 24);
// Rows each list shows without scrolling: a whole default toolbar.
constexpr int visibleRows = 12;

// The picture of an item that has none: blank, so every label starts at the
// same place.
QIcon blankIcon()
{
    QPixmap blank(entryIconSize);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

} // namespace

ToolbarCustomizeDialog::ToolbarCustomizeDialog(WindowToolbar& toolbar, ToolbarDelegate& delegate, QWidget* parent)
    : QDialog(parent), m_toolbar(toolbar), m_delegate(delegate), m_allowed(new QListWidget(this)),
      m_chosen(new QListWidget(this)), m_mode(new QComboBox(this))
{
    setWindowTitle(u"Customize Toolbar"_s);
    setWindowModality(Qt::WindowModal);

    // Identifiers for which no item can be made get no row.
    for (const QString& identifier : m_delegate.toolbarAllowedItemIdentifiers()) {
        if (QListWidgetItem* entry = entryFor(identifier))
            m_allowed->addItem(entry);
    }
    for (QListWidget* list : {m_allowed, m_chosen}) {
        list->setIconSize(entryIconSize);
        list->setUniformItemSizes(true);
        // With a font height of 17 the icon decides: 12 * (24 + 4) = 336 pixels.
        list->setMinimumHeight(visibleRows * (std::max(entryIconSize.height(), fontMetrics().height()) + 4));
    }
    // InternalMove keeps dragging within this list, so a drag can only reorder rows, not bring in
    // an entry that skips the duplicate check of addAllowedItem.
    m_chosen->setDragDropMode(QAbstractItemView::InternalMove);
    m_chosen->setDefaultDropAction(Qt::MoveAction);
    setChosen(toolbar.itemIdentifiers());

    m_mode->addItem(u"Icon and Text"_s, int(WindowToolbar::DisplayMode::IconAndLabel));
    m_mode->addItem(u"Icon Only"_s, int(WindowToolbar::DisplayMode::IconOnly));
    m_mode->addItem(u"Text Only"_s, int(WindowToolbar::DisplayMode::LabelOnly));
    // findData gives -1 for a mode that is not in the box; the first entry is shown then.
    const int shown = m_mode->findData(int(toolbar.displayMode()));
    m_mode->setCurrentIndex(shown >= 0 ? shown : 0);

    auto* add = new QPushButton(u"Add"_s, this);
    auto* remove = new QPushButton(u"Remove"_s, this);
    auto* up = new QPushButton(u"Move Up"_s, this);
    auto* down = new QPushButton(u"Move Down"_s, this);
    auto* defaults = new QPushButton(u"Default Set"_s, this);
    // currentRow is -1 when no row is current. The buttons stay enabled, so addAllowedItem,
    // removeToolbarItem and moveToolbarItem each have to cope with that value.
    connect(add, &QPushButton::clicked, this, [this] { addAllowedItem(m_allowed->currentRow()); });
    connect(m_allowed, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* entry) { addAllowedItem(m_allowed->row(entry)); });
    connect(remove, &QPushButton::clicked, this, [this] { removeToolbarItem(m_chosen->currentRow()); });
    connect(up, &QPushButton::clicked, this, [this] { moveToolbarItem(m_chosen->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveToolbarItem(m_chosen->currentRow(), 1); });
    connect(defaults, &QPushButton::clicked, this, &ToolbarCustomizeDialog::useDefaultSet);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->addButton(u"Done"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addSpacing(12);
    middle->addWidget(up);
    middle->addWidget(down);
    middle->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Items you can add:"_s, this), 0, 0);
    grid->addWidget(new QLabel(u"The toolbar, left to right:"_s, this), 0, 2);
    grid->addWidget(m_allowed, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_chosen, 1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"Show:"_s, this));
    bottom->addWidget(m_mode);
    bottom->addStretch();
    bottom->addWidget(defaults);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    layout->addWidget(buttons);
}

QListWidgetItem* ToolbarCustomizeDialog::entryFor(const QString& identifier)
{
    // The items tell their own palette labels and pictures; they are made
    // for the moment and never placed.
    std::unique_ptr<ToolbarItem> item(WindowToolbar::isStandardIdentifier(identifier)
                                          ? m_toolbar.makeStandardItem(identifier, nullptr)
                                          : m_delegate.toolbarItemForIdentifier(identifier, nullptr));
    if (!item)
        return nullptr;
    // Leaves the unique_ptr as the sole owner; the item is deleted on return, after its texts and
    // icon have been copied into the entry.
    item->setParent(nullptr);
    const QString label = item->paletteLabel().isEmpty() ? item->label() : item->paletteLabel();
    // The text falls back from palette label to label to identifier, so an item without labels can
    // still be recognised.
    auto* entry = new QListWidgetItem(item->icon().isNull() ? blankIcon() : item->icon(),
                                      label.isEmpty() ? identifier : label);
    entry->setData(identifierRole, identifier);
    entry->setToolTip(item->toolTip());
    return entry;
}

void ToolbarCustomizeDialog::setChosen(const QStringList& identifiers)
{
    // clear deletes the old entries, so pointers to them must not be kept across this call.
    m_chosen->clear();
    for (const QString& identifier : identifiers) {
        if (QListWidgetItem* entry = entryFor(identifier))
            m_chosen->addItem(entry);
    }
}

QStringList ToolbarCustomizeDialog::chosenIdentifiers() const
{
    QStringList identifiers;
    for (int row = 0; row < m_chosen->count(); ++row)
        identifiers << m_chosen->item(row)->data(identifierRole).toString();
    return identifiers;
}

WindowToolbar::DisplayMode ToolbarCustomizeDialog::chosenDisplayMode() const
{
    // The box stores each mode as an int, so the cast here must mirror the one made when the
    // entries were added.
    return WindowToolbar::DisplayMode(m_mode->currentData().toInt());
}

void ToolbarCustomizeDialog::addAllowedItem(int row)
{
    const QListWidgetItem* allowed = m_allowed->item(row);
    if (!allowed)
        return;
    const QString identifier = allowed->data(identifierRole).toString();
    // Repeatable items may stand in the toolbar several times; any other is refused once it is
    // there.
    if (!WindowToolbar::isRepeatable(identifier) && chosenIdentifiers().contains(identifier))
        return;
    // A new entry is made because a QListWidgetItem can belong to one list only, and the allowed
    // list keeps its own.
    QListWidgetItem* entry = entryFor(identifier);
    if (!entry)
        return;
    // After the selected item, or at the end.
    const int at = m_chosen->currentRow() >= 0 ? m_chosen->currentRow() + 1 : m_chosen->count();
    m_chosen->insertItem(at, entry);
    // Making the new row current lets several additions line up in order: with row 2 current, the
    // next two go to rows 3 and 4.
    m_chosen->setCurrentRow(at);
}

void ToolbarCustomizeDialog::removeToolbarItem(int row)
{
    // takeItem gives up ownership, so the entry must be deleted here. For a row out of range it
    // returns nullptr, and the delete does nothing.
    delete m_chosen->takeItem(row);
}

void ToolbarCustomizeDialog::moveToolbarItem(int row, int by)
{
    const int to = row + by;
    // Both ends need checking: row -1 moved by 1 gives a valid target of 0, and row 3 of 4 moved
    // by 1 gives 4, past the end.
    if (row < 0 || row >= m_chosen->count() || to < 0 || to >= m_chosen->count())
        return;
    QListWidgetItem* entry = m_chosen->takeItem(row);
    // The target counts rows after the removal, which suits both directions: in A B C, moving B
    // down leaves A C, and inserting at 2 gives A C B.
    m_chosen->insertItem(to, entry);
    m_chosen->setCurrentRow(to);
}

void ToolbarCustomizeDialog::useDefaultSet()
{
    // Only the list is replaced; the chosen display mode stays.
    setChosen(m_delegate.toolbarDefaultItemIdentifiers());
}
