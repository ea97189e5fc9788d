/*
 * Edits one list of web links in a window with a table and three text fields. showPanel names the
 * list and reloadFile reads it into WebLinkRows; the buttons, in-table edits and drags then change
 * those rows in memory, and bSave writes them to the user's own file. Selecting a row copies it
 * into the fields, and bAdd makes a new row from them, but typing in the fields changes no row by
 * itself. URLFile, set by showPanel, decides which list is read and saved.
 */
#include "URLEditorWinController.h"

#include "AppLog.h"
#include "DeletableTableView.h"
#include "HidingWindow.h"
#include "SuiteExtras.h"
#include "WebLinkList.h"
#include "WebLinkRows.h"
#include "WindowFrameString.h"
#include "kelDragFileTextField.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "sound/SoundService.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// buildWindow reads the saved window frame under this name and bCancel writes it, so both must use
// the same one.
const QString frameAutosaveName = u"Tovana URL Editor Window"_s;

} // namespace

URLEditorWinController::URLEditorWinController(const Tovana2Services& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    buildWindow();
    tovana::debugLine(lcApp(), u"URLEditor Controller..."_s);
}

URLEditorWinController::~URLEditorWinController()
{
    // The table asks its data source until it goes.
    tableview->setDataSource(nullptr);
}

void URLEditorWinController::buildWindow()
{
    // The window gets the same action as the Cancel button, so the frame is stored and the window
    // hidden in both cases.
    m_window = std::make_unique<HidingWindow>([this] { bCancel(); });
    m_window->setObjectName(u"URLEditor"_s);
    const auto text = [this](const QString& key) { return m_services.bundle.localizedString(key); };

    m_rows = new WebLinkRows(this);
    tableview = new DeletableTableView({m_services.clock, m_services.keyRepeat, m_services.sound}, m_window.get());
    // The model must be set before the header's resize modes and the selection connection below:
    // the header has no sections without it, and setting a model gives the view a new selection
    // model.
    tableview->setModel(m_rows);
    tableview->setDataSource(this);
    tableview->setRowsReorderable(true);
    // A double click is not among the edit triggers, because its signal is connected to
    // editFolder.
    tableview->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tableview->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHeaderView* header = tableview->horizontalHeader();
    header->setSectionResizeMode(WebLinkRows::OnOff, QHeaderView::Fixed);
    header->setSectionResizeMode(WebLinkRows::Icon, QHeaderView::Fixed);
    header->setSectionResizeMode(WebLinkRows::Title, QHeaderView::Stretch);
    tableview->setColumnWidth(WebLinkRows::OnOff, 36);
    tableview->setColumnWidth(WebLinkRows::Icon, 28);
    tableview->verticalHeader()->setDefaultSectionSize(20);

    itemTitle = new QLineEdit(m_window.get());
    itemURL = new kelDragFileTextField(m_window.get());
    itemDescription = new QLineEdit(m_window.get());
    testButton = new QPushButton(text(u"Test URL"_s), m_window.get());
    addButton = new QPushButton(text(u"Add"_s), m_window.get());
    deleteButton = new QPushButton(text(u"Delete"_s), m_window.get());
    upLevelButton = new QPushButton(text(u"Up Level"_s), m_window.get());
    revertButton = new QPushButton(text(u"Revert"_s), m_window.get());
    cancelButton = new QPushButton(text(u"Cancel"_s), m_window.get());
    saveButton = new QPushButton(text(u"Save"_s), m_window.get());
    // An auto-default button can take over as the default while it has the focus; with that off
    // for the others, Save stays the default.
    for (QPushButton* button : {testButton, addButton, deleteButton, upLevelButton, revertButton, cancelButton})
        button->setAutoDefault(false);
    saveButton->setDefault(true);

    auto* address = new QHBoxLayout;
    address->addWidget(itemURL, 1);
    address->addWidget(testButton);
    auto* fields = new QFormLayout;
    fields->addRow(text(u"Title:"_s), itemTitle);
    fields->addRow(text(u"URL:"_s), address);
    fields->addRow(text(u"Description:"_s), itemDescription);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(addButton);
    rowButtons->addWidget(deleteButton);
    rowButtons->addWidget(upLevelButton);
    rowButtons->addStretch(1);
    auto* windowButtons = new QHBoxLayout;
    windowButtons->addWidget(revertButton);
    windowButtons->addStretch(1);
    windowButtons->addWidget(cancelButton);
    windowButtons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->addWidget(tableview, 1);
    layout->addLayout(fields);
    layout->addLayout(rowButtons);
    layout->addSpacing(6);
    layout->addLayout(windowButtons);
    // The size used when no frame is stored or the stored text cannot be scanned; otherwise
    // setGeometry replaces it.
    m_window->resize(520, 440);
    if (const std::optional<QString> frame =
            m_services.settings.standard().string(WindowFrameString::key(frameAutosaveName)))
        if (const std::optional<QRect> saved = WindowFrameString::scan(*frame))
            m_window->setGeometry(*saved);

    connect(addButton, &QPushButton::clicked, this, &URLEditorWinController::bAdd);
    connect(deleteButton, &QPushButton::clicked, this, &URLEditorWinController::bDelete);
    connect(upLevelButton, &QPushButton::clicked, this, &URLEditorWinController::bUpLevel);
    connect(revertButton, &QPushButton::clicked, this, &URLEditorWinController::bRevert);
    connect(cancelButton, &QPushButton::clicked, this, &URLEditorWinController::bCancel);
    connect(saveButton, &QPushButton::clicked, this, &URLEditorWinController::bSave);
    connect(testButton, &QPushButton::clicked, this, &URLEditorWinController::bTestURL);
    // Edits made inside the table do not pass through the button handlers, so this signal is what
    // enables Save for them.
    connect(m_rows, &WebLinkRows::edited, this, &URLEditorWinController::changed);
    connect(tableview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &URLEditorWinController::tableViewSelectionDidChange);
    connect(tableview, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { editFolder(index.row()); });

    // The window opens with no selection and no change, so there is nothing to delete or save yet.
    deleteButton->setEnabled(false);
    saveButton->setEnabled(false);
    upLevelButton->setEnabled(false);
}

const QVariantList& URLEditorWinController::rows() const { return m_rows->rows(); }

// Looks for the clock extra inside the suite's own bundle first and then by its identifier. When
// neither gives one, the result is a default-constructed bundle, so callers get an object in every
// case.
tovana::Bundle URLEditorWinController::TovanaMenuExtraBundle() const
{
    const QString inside = m_services.bundle.pathForResource(SuiteExtras::clockResource, SuiteExtras::resourceType);
    if (!inside.isEmpty())
        if (const tovana::Result<tovana::Bundle> extra = tovana::Bundle::atPath(inside))
            return *extra;
    return tovana::Bundle::withIdentifier(SuiteExtras::clockIdentifier).valueOr(tovana::Bundle());
}

void URLEditorWinController::showPanel(const QString& listName)
{
    // Must be set before reloadFile, which builds its paths from it. The rows are read again at
    // each call, so changes not yet saved are dropped even when the same list is shown again.
    URLFile = listName;
    reloadFile();
    // Any name other than StocksURL gets the web information title.
    m_window->setWindowTitle(m_services.bundle.localizedString(
        listName == WebLinkList::StocksURL ? u"Online Traders Web URL Editor"_s : u"Web Information URL Editor"_s));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void URLEditorWinController::reloadFile()
{
    QString path;
    // The user's list comes before the machine's, and the first one that exists wins. A folder of
    // that name is passed over.
    for (const QString& place : {WebLinkList::userListPath(URLFile), WebLinkList::machineListPath(URLFile)}) {
        const QFileInfo info(place);
        if (info.exists() && !info.isDir()) {
            path = place;
            break;
        }
    }
    // Neither place has a file, so the built-in list is looked up in the extra's bundle and the
    // suite's. The path can still be empty after that, and the table then shows no rows.
    if (path.isEmpty()) {
        const tovana::Bundle extra = TovanaMenuExtraBundle();
        tovana::logLine(lcApp(), u"using built-in %1 file from bundle: %2"_s.arg(URLFile, extra.bundlePath()));
        path = WebLinkList::findListFile(URLFile, {&extra, &m_services.bundle});
    }
    tovana::logLine(lcApp(), u"URLFile=%1, path=%2"_s.arg(URLFile, path));
    m_readPath = path;
    QVariantList rows;
    if (!path.isEmpty()) {
        const WebLinkList::Read read = WebLinkList::readList(path);
        // A file that does not read well is logged with its reason, and the table is left without
        // rows.
        if (read.state == tovana::StoredFile::State::Good)
            rows = read.rows;
        else
            tovana::logLine(lcApp(), u"Error reading: %1 - %2 (%3)"_s.arg(URLFile, path, read.reason));
    }
    // Cleared while the old rows are still there, so that tableViewSelectionDidChange does not
    // look up a selected index in a list that has been replaced.
    tableview->clearSelection();
    m_rows->setRows(rows);
    // Set after the rows, so that a signal raised while they are replaced cannot leave a button
    // enabled.
    saveButton->setEnabled(false);
    upLevelButton->setEnabled(false);
    deleteButton->setEnabled(false);
}

// Runs after each change to the rows, whether by a button, a drag or an edit in the table;
// reloadFile disables Save again.
void URLEditorWinController::changed() { saveButton->setEnabled(true); }

void URLEditorWinController::tableViewSelectionDidChange()
{
    const QList<int> selected = tableview->selectedRows();
    deleteButton->setEnabled(!selected.isEmpty());
    // Without a selection the fields keep their text, so it can still be added as a new row.
    if (selected.isEmpty())
        return;
    // With several rows selected, the first in the list that selectedRows returns fills the
    // fields.
    const QVariant& row = m_rows->rows().at(selected.constFirst());
    switch (WebLinkList::kindOf(row)) {
    case WebLinkList::RowKind::Link:
    case WebLinkList::RowKind::Separator:
        itemTitle->setText(WebLinkList::titleOf(row));
        itemURL->setText(WebLinkList::addressOf(row));
        itemDescription->setText(WebLinkList::descriptionOf(row));
        upLevelButton->setEnabled(false);
        break;
    case WebLinkList::RowKind::Folder:
        itemTitle->setText(WebLinkList::titleOf(row));
        // A folder shows the localized word "Folder" where a link has its address.
        itemURL->setText(m_services.bundle.localizedString(u"Folder"_s));
        itemDescription->clear();
        upLevelButton->setEnabled(true);
        break;
    case WebLinkList::RowKind::Damaged:
        // Nothing is shown for such a row; clearing the fields keeps the text of the row selected
        // before from passing for this one's.
        itemTitle->clear();
        itemURL->clear();
        itemDescription->clear();
        upLevelButton->setEnabled(false);
        break;
    }
}

void URLEditorWinController::bAdd()
{
    const QList<int> selected = tableview->selectedRows();
    // The new row goes before the first selected one, or at the end without a selection. With row
    // 2 selected it becomes row 2 and the old one row 3; with 5 rows and no selection it becomes
    // row 5.
    const int at = selected.isEmpty() ? int(m_rows->rows().size()) : selected.constFirst();
    m_rows->insertRowAt(at, WebLinkList::linkRow(itemURL->text(), itemTitle->text(), itemDescription->text()));
    tableview->scrollTo(m_rows->index(at, WebLinkRows::Title));
    changed();
}

void URLEditorWinController::bDelete()
{
    // The button takes the same path as a deletion that comes from the table itself.
    if (!tableview->selectedRows().isEmpty())
        deleteSelectedRowsInTableView(*tableview);
}

void URLEditorWinController::deleteSelectedRowsInTableView(DeletableTableView& table)
{
    // Read before the selection is cleared, since the table could no longer name the rows
    // afterwards.
    const QList<int> selected = table.selectedRows();
    table.clearSelection();
    m_rows->removeRowsAt(selected);
    // An emptied list has no last row to scroll to: count - 1 would be -1.
    if (const int count = m_rows->rowCount(); count > 0)
        table.scrollTo(m_rows->index(count - 1, WebLinkRows::Title));
    deleteButton->setEnabled(false);
    changed();
}

void URLEditorWinController::moveRowInTableView(DeletableTableView& table, int from, int to)
{
    // The table checked the drop against the rows it shows; the rows may have
    // been read again since the drag began.
    if (!m_rows->moveRow(from, to)) {
        tovana::logLine(lcApp(), u"A dragged row %1 cannot go before row %2 of %3; refused"_s.arg(from).arg(to).arg(
                                     m_rows->rowCount()));
        return;
    }
    // The target counts rows before the move, so a row moved down ends one place earlier: row 1
    // dropped before row 4 lands at 3, while row 4 dropped before row 1 lands at 1. The clamp
    // keeps the result inside the list.
    table.moveSelectionTo(std::clamp(to > from ? to - 1 : to, 0, m_rows->rowCount() - 1));
    changed();
}

void URLEditorWinController::bSave()
{
    // Saving goes to the user's list even when the rows came from the machine's list or a bundle.
    // The next reloadFile looks there first, so the saved copy then takes the place of the other.
    const QString path = WebLinkList::userListPath(URLFile);
    tovana::logLine(lcApp(), u"Saving: %1"_s.arg(path));
    const tovana::Result<QString> saved = WebLinkList::saveUserList(URLFile, m_rows->rows(), m_services.clock);
    if (!saved) {
        // A failed save keeps the rows in the table, so the user can try again.
        tovana::logLine(lcApp(), u"Unable to write: %1 (%2)"_s.arg(path, saved.error()));
        m_services.sound.systemBeep();
    }
}

// Reads the list from its file again, which drops the changes made since the last save.
void URLEditorWinController::bRevert() { reloadFile(); }

void URLEditorWinController::bCancel()
{
    // The frame is stored only while the window is visible, together with the screen area that its
    // text format includes. The rows are not touched here; unsaved changes go when showPanel reads
    // the list again.
    if (const QScreen* screen = m_window->screen(); screen && m_window->isVisible())
        m_services.settings.standard().setValue(WindowFrameString::key(frameAutosaveName),
                                                WindowFrameString::format(m_window->geometry(),
                                                                          screen->availableGeometry()));
    m_window->hide();
}

void URLEditorWinController::bUpLevel() { upLevelButton->setEnabled(false); }

void URLEditorWinController::bTestURL()
{
    // Tests what the field holds now, which may differ from the selected row. fromUserInput adds a
    // scheme to a bare host name, so a shortened address can be opened too.
    const QString text = itemURL->text().trimmed();
    tovana::logLine(lcApp(), u"URL: %1"_s.arg(text));
    const QUrl address = QUrl::fromUserInput(text);
    if (const tovana::Status opened = m_services.desktop.openAddress(address); !opened)
        tovana::logLine(lcApp(), u"The address %1 does not open: %2"_s.arg(text, opened.error()));
}

void URLEditorWinController::editFolder(int row)
{
    upLevelButton->setEnabled(true);
    tovana::logLine(lcApp(), u"edit Folder %1"_s.arg(row));
}
