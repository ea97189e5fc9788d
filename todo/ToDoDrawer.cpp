/*
 * Keeps the drawer's controls in step with the selected item and turns the user's changes into
 * edited() signals. show() fills the controls and keeps copies of the three texts; commitText()
 * later compares a field with its copy, so leaving a field unchanged sends nothing. m_showing is
 * true while the code itself changes the controls, and the handlers that emit edited() check it
 * first. The drawer stores nothing in a record itself: a receiver of edited() has to do that.
 */
#include "ToDoDrawer.h"

#include "kelDragFileTextField.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace ToDoFields;
using Field = ToDoOutlineModel::DrawerField;

namespace {

// The tag travels as the item's user data, so itemData() gives it back when the user picks the
// item. The popup belongs to the parent.
QComboBox* popupOf(const QList<PopupItem>& items, QWidget* parent)
{
    auto* popup = new QComboBox(parent);
    for (const PopupItem& item : items)
        popup->addItem(item.title, item.tag);
    return popup;
}

// An index outside the popup clears the choice: 3 in the class popup, which has three items,
// becomes -1. keepSelection has to be tested first, since it is negative too and would otherwise
// clear the popup.
void select(QComboBox* popup, int index)
{
    if (index == keepSelection)
        return;
    popup->setCurrentIndex(index >= 0 && index < popup->count() ? index : -1);
}

} // namespace

ToDoDrawer::ToDoDrawer(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"oDrawer"_s);
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(u"oSummary"_s);
    m_summary->setMaximumHeight(60);
    // Tab moves to the next field instead of typing a tab character, and the loss of focus commits
    // the text.
    m_summary->setTabChangesFocus(true);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(u"oNotes"_s);
    m_notes->setTabChangesFocus(true);
    m_url = new kelDragFileTextField(this);
    m_url->setObjectName(u"oURL"_s);
    m_url->setPlaceholderText(u"https://, mailto: or a file"_s);
    m_launch = new QPushButton(u"Open"_s, this);
    m_launch->setObjectName(u"launchButton"_s);
    m_priority = popupOf(priorityItems(), this);
    m_priority->setObjectName(u"oPriority"_s);
    m_sequence = popupOf(sequenceItems(), this);
    m_sequence->setObjectName(u"oSequence"_s);
    m_status = popupOf(statusItems(), this);
    m_status->setObjectName(u"oStatus"_s);
    m_class = popupOf(classItems(), this);
    m_class->setObjectName(u"oClass"_s);
    m_dueDate = new QLabel(this);
    m_dueDate->setObjectName(u"oDueDate"_s);
    m_lastUpdated = new QLabel(this);

    form->addRow(u"Summary"_s, m_summary);
    form->addRow(u"Notes"_s, m_notes);
    form->addRow(u"URL"_s, m_url);
    form->addRow(QString(), m_launch);
    form->addRow(u"Priority"_s, m_priority);
    form->addRow(u"Sequence"_s, m_sequence);
    form->addRow(u"Status"_s, m_status);
    form->addRow(u"Class"_s, m_class);
    form->addRow(QString(), m_dueDate);
    form->addRow(QString(), m_lastUpdated);

    // The casts give the list one element type; the three pointers have different classes.
    for (QObject* field : {static_cast<QObject*>(m_summary), static_cast<QObject*>(m_notes),
                           static_cast<QObject*>(m_url)})
        field->installEventFilter(this);
    // Return commits while the focus stays in the field. Leaving it afterwards sends nothing more,
    // because the copy already matches.
    connect(m_url, &QLineEdit::returnPressed, this, [this] { commitText(m_url); });
    // A drop only fills the field and the record: the list is written with
    // the next change.
    connect(m_url, &kelDragFileTextField::addressDropped, this, [this] {
        if (m_showing || !m_url->isEnabled())
            return;
        // Taking the dropped text as the shown one keeps the next loss of focus from sending it
        // again as a typed Address.
        m_shownAddress = m_url->text();
        m_launch->setEnabled(!m_shownAddress.isEmpty());
        emit edited(Field::DroppedAddress, m_shownAddress);
    });
    connect(m_launch, &QPushButton::clicked, this, [this] { emit testURL(m_url->text()); });
    // Priority and sequence send the item's tag, status and class its title: picking "Medium"
    // sends 5, picking "Completed" sends that text. activated() comes only from a choice by the
    // user, so setCurrentIndex() in select() does not lead here.
    const auto popupEdit = [this](QComboBox* popup, Field field, bool byTag) {
        connect(popup, &QComboBox::activated, this, [this, popup, field, byTag](int index) {
            if (!m_showing && index >= 0)
                emit edited(field, byTag ? popup->itemData(index) : QVariant(popup->itemText(index)));
        });
    };
    popupEdit(m_priority, Field::Priority, true);
    popupEdit(m_sequence, Field::Sequence, true);
    popupEdit(m_status, Field::Status, false);
    popupEdit(m_class, Field::Class, false);
    DisableDrawerItems();
}

QString ToDoDrawer::address() const
{
    return m_url->text();
}

void ToDoDrawer::setEditable(bool editable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_summary, m_notes, m_url, m_priority, m_sequence,
                                                            m_status, m_class})
        control->setEnabled(editable);
}

void ToDoDrawer::DisableDrawerItems()
{
    // Disabling a field that has the focus makes it lose it, which reaches commitText(). The flag
    // keeps the emptied text from being sent as an edit that would wipe the item's value.
    m_showing = true;
    m_summary->clear();
    m_notes->clear();
    m_url->clear();
    m_dueDate->clear();
    m_lastUpdated->clear();
    for (QComboBox* popup : {m_priority, m_sequence, m_status, m_class})
        popup->setCurrentIndex(-1);
    setEditable(false);
    m_launch->setEnabled(false);
    m_shownSummary.clear();
    m_shownNotes.clear();
    m_shownAddress.clear();
    m_showing = false;
}

void ToDoDrawer::show(const DrawerContents& contents)
{
    if (contents.kind == DrawerContents::Kind::Nothing) {
        DisableDrawerItems();
        return;
    }
    if (contents.kind == DrawerContents::Kind::Group) {
        // Clearing first removes what the previous item left in the address, popups and date. The
        // group's texts go in afterwards, and since the fields stay disabled, commitText() ignores
        // them.
        DisableDrawerItems();
        m_summary->setPlainText(contents.summary);
        m_notes->setPlainText(contents.notes);
        return;
    }
    m_showing = true;
    setEditable(true);
    m_summary->setPlainText(contents.summary);
    m_notes->setPlainText(contents.notes);
    m_url->setText(contents.address);
    m_launch->setEnabled(contents.launchEnabled);
    m_lastUpdated->clear();
    select(m_priority, contents.priority);
    select(m_sequence, contents.sequence);
    select(m_status, contents.status);
    select(m_class, contents.classIndex);
    m_dueDate->setText(contents.dueDate);
    // These copies are what commitText() compares with, so they must be set along with the fields;
    // an old copy would make an untouched field look edited.
    m_shownSummary = contents.summary;
    m_shownNotes = contents.notes;
    m_shownAddress = contents.address;
    m_showing = false;
}

void ToDoDrawer::commitText(QObject* field)
{
    // A disabled field is showing a group or nothing, so there is no item to take its text.
    if (m_showing || !static_cast<QWidget*>(field)->isEnabled())
        return;
    if (field == m_summary && m_summary->toPlainText() != m_shownSummary) {
        // The copy is updated before the signal goes out, so a second commit of the same text
        // while edited() is being handled finds no difference.
        m_shownSummary = m_summary->toPlainText();
        emit edited(Field::Summary, m_shownSummary);
    } else if (field == m_notes && m_notes->toPlainText() != m_shownNotes) {
        m_shownNotes = m_notes->toPlainText();
        emit edited(Field::Notes, m_shownNotes);
    } else if (field == m_url && m_url->text() != m_shownAddress) {
        m_shownAddress = m_url->text();
        m_launch->setEnabled(!m_shownAddress.isEmpty());
        emit edited(Field::Address, m_shownAddress);
    }
}

bool ToDoDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        commitText(watched);
    // The event is only observed: it goes on to the field, which still does its own work on losing
    // the focus.
    return QWidget::eventFilter(watched, event);
}
