/*
 * Builds the dialog for adding a location and keeps its widgets a mirror of an AddressLookup. What
 * the user types or chooses goes straight to the lookup, whose changed signal runs showState to
 * copy its state back into the widgets. The owner opens the dialog with run, handing over a save
 * and a done function. The Done button and every rejection end in FinishedLookup, which leaves the
 * dialog open when saving fails.
 */
#include "MyAddressPanel.h"

#include "AppLog.h"

#include "desktop/DesktopServices.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Brings box in line with popUp while its signals are blocked, so a refresh sends out no index or
// text changes.
void showPopUp(QComboBox* box, const AddressLookup::PopUp& popUp)
{
    const QSignalBlocker blocker(box);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    // The list is rebuilt only when it differs. The selection is set in any case, because adding
    // items to an emptied box makes Qt select the first one.
    if (shown != popUp.items) {
        box->clear();
        box->addItems(popUp.items);
    }
    box->setCurrentIndex(popUp.selected);
}

void showText(QLineEdit* field, const QString& text)
{
    // Rewriting an unchanged field would move the cursor of the user typing.
    if (field->text() != text)
        field->setText(text);
}

} // namespace

MyAddressPanel::MyAddressPanel(AddressLookup& lookup, tovana::DesktopServices& desktop, QString helpAddress,
                               const Localized& text, QWidget* window)
    : QDialog(window), m_lookup(lookup), m_desktop(desktop), m_helpAddress(std::move(helpAddress))
{
    setObjectName(u"AddressSheet"_s);
    setWindowTitle(text(u"Add a Location"_s));
    setWindowModality(Qt::WindowModal);

    auto* searchRow = new QHBoxLayout;
    tSearchType = new QComboBox(this);
    tSearchType->setObjectName(u"tSearchType"_s);
    tSearch = new QLineEdit(this);
    tSearch->setObjectName(u"tSearch"_s);
    tSearch->setPlaceholderText(text(u"Search the address book"_s));
    tSearch->setClearButtonEnabled(true);
    searchRow->addWidget(new QLabel(text(u"Find people by"_s), this));
    searchRow->addWidget(tSearchType);
    searchRow->addWidget(tSearch, 1);

    addressTable = new QTableView(this);
    addressTable->setObjectName(u"addressTable"_s);
    // The lookup is itself the model of the results table; setModel does not take ownership of it.
    addressTable->setModel(&lookup);
    addressTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    addressTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addressTable->verticalHeader()->hide();
    addressTable->setWordWrap(false);
    addressTable->verticalHeader()->setDefaultSectionSize(addressTable->fontMetrics().height() + 8);
    addressTable->horizontalHeader()->setStretchLastSection(true);
    addressTable->setColumnWidth(0, 24);
    addressTable->setColumnWidth(1, 180);
    addressTable->setColumnWidth(2, 160);
    addressTable->setMinimumHeight(140);

    auto* address = new QGroupBox(text(u"Location"_s), this);
    auto* form = new QGridLayout(address);
    // In the order of the form's cell numbers, since the loop pairs each label with the field of
    // the same number. A new form cell needs a label here, or labels.at goes out of range.
    const QStringList labels{text(u"Country:"_s),    text(u"State:"_s),     text(u"City:"_s),
                             text(u"First name:"_s), text(u"Last name:"_s), text(u"Phone:"_s)};
    for (int cell = 0; cell < AddressLookup::FormCells; ++cell) {
        auto* field = new QLineEdit(address);
        field->setObjectName(u"AddressRec%1"_s.arg(cell));
        AddressRec << field;
        form->addWidget(new QLabel(labels.at(cell), address), cell, 0);
        form->addWidget(field, cell, 1);
    }
    popCountry = new QComboBox(address);
    popState = new QComboBox(address);
    popCity = new QComboBox(address);
    popCountry->setObjectName(u"popCountry"_s);
    popState->setObjectName(u"popState"_s);
    popCity->setObjectName(u"popCity"_s);
    // A cell's number is also its grid row, which puts each pop-up beside the field it belongs to.
    form->addWidget(popCountry, AddressLookup::Country, 2);
    form->addWidget(popState, AddressLookup::State, 2);
    form->addWidget(popCity, AddressLookup::City, 2);
    form->setColumnStretch(1, 1);

    auto* zone = new QGroupBox(text(u"Time zone"_s), this);
    mCategory = new QComboBox(zone);
    mZone = new QComboBox(zone);
    mCategory->setObjectName(u"mCategory"_s);
    mZone->setObjectName(u"mZone"_s);
    mZone->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tTimeInfo = new QLabel(zone);
    tTimeInfo->setObjectName(u"tTimeInfo"_s);
    // Keeps Qt from guessing the format and reading markup characters in the text as rich text.
    tTimeInfo->setTextFormat(Qt::PlainText);
    tTimeInfo->setMinimumWidth(120);
    helpButton = new QPushButton(u"?"_s, zone);
    helpButton->setObjectName(u"helpButton"_s);
    helpButton->setToolTip(text(u"About time zones"_s));
    helpButton->setFixedWidth(helpButton->sizeHint().height());
    auto* zoneRow = new QHBoxLayout(zone);
    zoneRow->addWidget(mCategory);
    zoneRow->addWidget(mZone, 1);
    zoneRow->addWidget(tTimeInfo);
    zoneRow->addWidget(helpButton);

    addButton = new QPushButton(text(u"Add"_s), this);
    doneButton = new QPushButton(text(u"Done"_s), this);
    addButton->setObjectName(u"addButton"_s);
    doneButton->setObjectName(u"doneButton"_s);
    // Buttons in a dialog are auto-default unless told otherwise, and Return in a text field would
    // then press one of them.
    for (QPushButton* button : {addButton, doneButton, helpButton})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton);
    buttons->addWidget(doneButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(addressTable, 1);
    layout->addWidget(address);
    layout->addWidget(zone);
    layout->addLayout(buttons);
    resize(720, 600);

    // textEdited reports only the user's typing, not setText, so the rewriting in showState does
    // not start another search. The combo boxes below use activated for the same reason.
    connect(tSearch, &QLineEdit::textEdited, this, [this](const QString& typed) {
        m_lookup.setSearchText(typed);
        m_lookup.search();
    });
    connect(tSearchType, &QComboBox::activated, &m_lookup, &AddressLookup::chooseSearchField);
    // Has to come after setModel, which creates the selection model; setting another model later
    // would leave this connection on the old one.
    connect(addressTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        QList<int> rows;
        for (const QModelIndex& row : addressTable->selectionModel()->selectedRows())
            rows << row.row();
        m_lookup.selectResults(rows);
    });
    for (int cell = 0; cell < AddressLookup::FormCells; ++cell) {
        // Each keystroke is stored in the lookup at once, while AddressRecChange waits until the
        // field is left or Return is pressed. cell is captured by value because the loop variable
        // is gone when the signals arrive.
        connect(AddressRec[cell], &QLineEdit::textEdited, this,
                [this, cell](const QString& typed) { m_lookup.setFormCell(cell, typed); });
        connect(AddressRec[cell], &QLineEdit::editingFinished, this,
                [this, cell] { m_lookup.AddressRecChange(cell); });
    }
    connect(popCountry, &QComboBox::activated, &m_lookup, &AddressLookup::chooseCountry);
    connect(popState, &QComboBox::activated, &m_lookup, &AddressLookup::chooseState);
    connect(popCity, &QComboBox::activated, &m_lookup, &AddressLookup::chooseCity);
    connect(mCategory, &QComboBox::activated, &m_lookup, &AddressLookup::chooseCategory);
    connect(mZone, &QComboBox::activated, &m_lookup, &AddressLookup::chooseZone);
    connect(addButton, &QPushButton::clicked, this, &MyAddressPanel::addLocation);
    connect(doneButton, &QPushButton::clicked, this, &MyAddressPanel::FinishedLookup);
    connect(helpButton, &QPushButton::clicked, this, &MyAddressPanel::WebHelp);
    connect(&m_lookup, &AddressLookup::changed, this, &MyAddressPanel::showState);

    // The widgets are connected by now, so changes the lookup announces here already reach them.
    // The showState after it fills them even if none is announced.
    m_lookup.awakeFromNib();
    showState();
}

// Copies the whole state each time instead of tracking what changed; the two helpers leave equal
// texts and equal item lists alone, so frequent calls do not disturb the user.
void MyAddressPanel::showState()
{
    showPopUp(tSearchType, m_lookup.tSearchType);
    showText(tSearch, m_lookup.searchText);
    for (int cell = 0; cell < AddressLookup::FormCells; ++cell)
        showText(AddressRec[cell], m_lookup.AddressRec.value(cell));
    showPopUp(popCountry, m_lookup.popCountry);
    showPopUp(popState, m_lookup.popState);
    showPopUp(popCity, m_lookup.popCity);
    showPopUp(mCategory, m_lookup.mCategory);
    showPopUp(mZone, m_lookup.mZone);
    tTimeInfo->setText(m_lookup.timeInfo());
}

void MyAddressPanel::run(std::function<bool()> save, std::function<void()> done)
{
    // Both functions are kept until the sheet ends: m_save is dropped after a successful save,
    // m_done just before it is called.
    m_save = std::move(save);
    m_done = std::move(done);
    // The search runs now, whether or not the window manager makes the
    // sheet the active window; coming back to it later searches again.
    m_lookup.becameKey();
    open();
    raise();
    activateWindow();
}

void MyAddressPanel::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange comes both when the window gains and when it loses activation; only gaining
    // it while visible searches again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        m_lookup.becameKey();
}

void MyAddressPanel::addLocation() { m_lookup.addLocation(); }

void MyAddressPanel::FinishedLookup()
{
    // Closing as if saved would lose what was added at the next start.
    if (m_save && !m_save())
        return;
    m_save = {};
    m_lookup.FinishedLookup();
    hide();
    // Records the result without the signals that accept would emit; the owner learns of the end
    // through m_done.
    setResult(QDialog::Accepted);
    // Taken out of the member first, so it runs once and may itself call run again without its new
    // function being cleared.
    if (std::function<void()> done = std::exchange(m_done, {}))
        done();
}

// Escape and the window's close button arrive here, so they save like Done and do not discard what
// was added. If saving fails the dialog stays visible, and QDialog then ignores the close request.
void MyAddressPanel::reject() { FinishedLookup(); }

void MyAddressPanel::WebHelp()
{
    // A failure is only logged; the sheet and the form stay as they are.
    if (const tovana::Status opened = m_desktop.openAddress(QUrl(m_helpAddress)); !opened)
        tovana::logLine(lcApp(), u"The time zones help does not open: %1"_s.arg(opened.error()));
}
