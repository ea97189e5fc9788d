/*
 * Runs the two warn-me list editors: a dialog with a table over a WarnMeListEditor, a text field
 * and the command buttons. Commands go to the list, which emits stateChanged when its edited or
 * revert state differs; showState() then updates the title mark and the revert button. Saves pass
 * through writeToPath(), and Save closes the sheet through ok() after a successful write. end()
 * hides the dialog and hands the code to the callback given to runSheet(). The list must exist
 * before the window and outlive it, being the table's model and data source.
 */
#include "WarnMeEditorControllers.h"

#include "AppLog.h"
#include "DeletableTableView.h"
#include "OptionKey.h"
#include "WarnMeLists.h"

#include "bundle/Bundle.h"
#include "dialogs/AlertPanel.h"
#include "dialogs/FilePanel.h"
#include "print/PrintService.h"
#include "sound/SoundService.h"
#include "text/FormatText.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The texts that differ between the two editors. failure marks the path's place with %@, which
// fillFormat() replaces, while saveAsLog has %1 for QString::arg(), so the two placeholders cannot
// be swapped.
struct KindTexts {
    const char16_t* windowDescription;
    const char16_t* title;
    const char16_t* failure;
    const char16_t* saveAsLog;
};

KindTexts textsOf(WarnMeListEditor::Kind kind)
{
    if (kind == WarnMeListEditor::Kind::Durations)
        return {u"ArrayEditor", u"Warn Me Durations", u"Unable to write: %@\nWarn me times list not saved.",
                u"saveDocumentAs %1"};
    return {u"TitleEditor", u"Warning Titles", u"Unable to write: %@\nWarn me titles list not saved.",
            u"Titles saveDocumentAs %1"};
}

} // namespace

// The order matters: makeWindow() reads the list's kind and hands the list to the table, and
// revertDocumentToSaved() needs the widgets to show what it loads. The beep callback reaches
// m_services through this, so the list must not outlive the sheet.
WarnMeEditorSheet::WarnMeEditorSheet(WarnMeListEditor::Kind kind, const Tovana2Services& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    const QString baseName = kind == WarnMeListEditor::Kind::Durations ? u"WarnMeTimes"_s : u"WarningTitles"_s;
    m_list = std::make_unique<WarnMeListEditor>(kind, services.bundle.pathForResource(baseName, u"plist"_s),
                                                services.clock, [this] { m_services.sound.systemBeep(); });
    connect(m_list.get(), &WarnMeListEditor::stateChanged, this, &WarnMeEditorSheet::showState);
    makeWindow();
    revertDocumentToSaved();
}

// runSheet() may have given the dialog a parent that deletes it first; the QPointer is then null
// and the delete does nothing.
WarnMeEditorSheet::~WarnMeEditorSheet()
{
    // The table shows the list; it goes first.
    delete m_window;
}

QString WarnMeEditorSheet::localized(const QString& key) const { return m_services.bundle.localizedString(key); }

void WarnMeEditorSheet::makeWindow()
{
    const KindTexts texts = textsOf(m_list->kind());
    m_window = new QDialog;
    m_window->setObjectName(QString::fromUtf16(texts.windowDescription));
    // [*] is Qt's placeholder for the modified mark; setWindowModified() in showState() relies on
    // it.
    m_window->setWindowTitle(localized(QString::fromUtf16(texts.title)) + u"[*]"_s);
    m_window->setWindowModality(Qt::WindowModal);
    // Escape cancels, as the Cancel button does; the dialog never closes by
    // itself.
    connect(m_window, &QDialog::rejected, this, [this] {
        // With no callback waiting there is nothing to report, and the rejection has already
        // hidden the dialog.
        if (m_didEnd)
            end(0);
    });

    oTable = new DeletableTableView({m_services.clock, m_services.keyRepeat, m_services.sound}, m_window);
    oTable->setObjectName(u"oTable"_s);
    // setModel() also installs the selection model, so it must come before the connection to
    // selectionChanged below, and before setColumnWidth(), which needs the column to exist.
    oTable->setModel(m_list.get());
    oTable->setDataSource(m_list.get());
    oTable->setRowsReorderable(true);
    oTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    oTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    oTable->horizontalHeader()->setStretchLastSection(true);
    oTable->setColumnWidth(0, 40);
    oTable->setMinimumSize(320, 260);
    connect(oTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WarnMeEditorSheet::tableViewSelectionDidChange);

    oValue = new QLineEdit(m_window);
    oValue->setObjectName(u"oValue"_s);
    m_addButton = new QPushButton(localized(u"Add"_s), m_window);
    delButton = new QPushButton(localized(u"Delete"_s), m_window);
    m_revertButton = new QPushButton(localized(u"Revert to Defaults"_s), m_window);
    auto* more = new QPushButton(localized(u"More"_s), m_window);
    auto* cancelButton = new QPushButton(localized(u"Cancel"_s), m_window);
    m_saveButton = new QPushButton(localized(u"Save"_s), m_window);
    m_addButton->setObjectName(u"addButton"_s);
    delButton->setObjectName(u"delButton"_s);
    m_revertButton->setObjectName(u"revertButton"_s);
    m_saveButton->setObjectName(u"saveButton"_s);
    for (QPushButton* button : {m_addButton, delButton, m_revertButton, more, cancelButton})
        button->setAutoDefault(false);
    m_saveButton->setDefault(true);

    auto* menu = new QMenu(more);
    m_saveForAll = menu->addAction(localized(u"Save for All Users"_s));
    QAction* saveAs = menu->addAction(localized(u"Save As..."_s));
    if (m_list->kind() == WarnMeListEditor::Kind::Titles)
        connect(menu->addAction(localized(u"Print..."_s)), &QAction::triggered, this, &WarnMeEditorSheet::printDocument);
    more->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions())
            action->setEnabled(validateMenuItem(action->text()));
    });

    connect(m_addButton, &QPushButton::clicked, this, &WarnMeEditorSheet::add);
    connect(oValue, &QLineEdit::returnPressed, this, &WarnMeEditorSheet::add);
    connect(delButton, &QPushButton::clicked, this, &WarnMeEditorSheet::del);
    connect(m_revertButton, &QPushButton::clicked, this, &WarnMeEditorSheet::revertToDefaults);
    connect(cancelButton, &QPushButton::clicked, this, &WarnMeEditorSheet::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &WarnMeEditorSheet::saveDocument);
    connect(m_saveForAll, &QAction::triggered, this, &WarnMeEditorSheet::saveForAllUsers);
    connect(saveAs, &QAction::triggered, this, &WarnMeEditorSheet::saveDocumentAs);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(oValue, 1);
    valueRow->addWidget(m_addButton);
    valueRow->addWidget(delButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_revertButton);
    buttons->addStretch(1);
    buttons->addWidget(more);
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_saveButton);
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(oTable, 1);
    layout->addLayout(valueRow);
    layout->addLayout(buttons);
}

// Both refreshes are called by hand: setState() emits nothing when the flags stay the same, as on
// a first load without a custom copy, and a model reset drops the selection without a
// selectionChanged signal.
void WarnMeEditorSheet::revertDocumentToSaved()
{
    m_list->revertDocumentToSaved();
    oTable->clearSelection();
    showState();
    tableViewSelectionDidChange();
}

void WarnMeEditorSheet::runSheet(QWidget* parent, DidEnd didEnd)
{
    m_didEnd = std::move(didEnd);
    // setParent() with the parent alone would drop the window flags and embed the dialog as a
    // plain child, so they are passed along. It also hides the dialog, which open() shows again;
    // open() returns at once and the result comes later through end().
    if (parent && m_window->parentWidget() != parent)
        m_window->setParent(parent, m_window->windowFlags() | Qt::Sheet | Qt::Dialog);
    m_window->open();
}

void WarnMeEditorSheet::showPanel()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool WarnMeEditorSheet::validateMenuItem(const QString& title) const
{
    return title == localized(u"Save As..."_s) || title == localized(u"Print..."_s) || isDocumentEdited();
}

void WarnMeEditorSheet::showState()
{
    m_window->setWindowModified(m_list->isDocumentEdited());
    m_revertButton->setEnabled(m_list->revertEnabled() || m_list->isDocumentEdited());
}

// With nothing selected the field keeps its text. Selecting a row overwrites it, so to insert
// before a row one selects it first and types afterwards.
void WarnMeEditorSheet::tableViewSelectionDidChange()
{
    const QList<int> rows = oTable->selectedRows();
    delButton->setEnabled(!rows.isEmpty());
    if (!rows.isEmpty())
        oValue->setText(m_list->entries().value(rows.last()));
}

// Inserts before the first of the selected rows: with "60" and "300" in the list and row 1
// selected, "120" gives "60", "120", "300". Selecting a row has put its entry in the field, so Add
// without typing ends as a duplicate.
void WarnMeEditorSheet::add()
{
    const QList<int> rows = oTable->selectedRows();
    const QString text = oValue->text();
    const WarnMeListEditor::Added added = m_list->add(text, rows.isEmpty() ? std::nullopt : std::optional(rows.first()));
    switch (added.outcome) {
    case WarnMeListEditor::Added::Outcome::Refused:
        return;
    case WarnMeListEditor::Added::Outcome::Duplicate:
        m_services.alerts.showSheet({localized(u"Duplicate entry"_s), text, localized(u"OK"_s), {}, {}}, m_window,
                                    this, [](tovana::AlertPanel::Answer) {});
        oTable->moveSelectionTo(added.row);
        return;
    case WarnMeListEditor::Added::Outcome::Inserted:
        oTable->scrollTo(m_list->index(added.row, 0));
        return;
    }
}

void WarnMeEditorSheet::del()
{
    if (oTable->selectedRows().isEmpty())
        return;
    m_list->deleteSelectedRowsInTableView(*oTable);
    // The titles table jumps to its last row after a deletion; an emptied list has no row to
    // scroll to.
    if (m_list->kind() == WarnMeListEditor::Kind::Titles && m_list->rowCount() > 0)
        oTable->scrollTo(m_list->index(m_list->rowCount() - 1, 0));
    tableViewSelectionDidChange();
}

// Works on the disk at once, without waiting for Save: the list deletes the custom copies, and
// Cancel does not bring them back. The sheet stays open.
void WarnMeEditorSheet::revertToDefaults()
{
    oTable->clearSelection();
    m_list->revertToDefaults();
    tableViewSelectionDidChange();
}

// The list logs a failure and keeps its edited mark; this adds the alert. The result lets
// saveDocument() and saveForAllUsers() close the sheet only after a write.
bool WarnMeEditorSheet::writeToPath(const QString& path)
{
    const tovana::Status written = m_list->writeToPath(path);
    if (written)
        return true;
    const QString message = tovana::fillFormat(localized(QString::fromUtf16(textsOf(m_list->kind()).failure)), {path});
    m_services.alerts.showSheet({localized(u"Error writing file"_s), message, localized(u"OK"_s), {}, {}}, m_window,
                                this, [](tovana::AlertPanel::Answer) {});
    return false;
}

void WarnMeEditorSheet::saveDocument()
{
    // A list that could not be written keeps the sheet open with its edits.
    if (writeToPath(m_list->saveTarget(OptionDown(m_services.keyboard))))
        ok();
}

void WarnMeEditorSheet::saveForAllUsers()
{
    if (writeToPath(m_list->saveTarget(true)))
        ok();
}

// Proposes the machine copy's folder and a name such as WarnMeTimes.plist. The choice arrives in
// the callback, which does not call ok(), so the sheet stays open even after a successful write.
void WarnMeEditorSheet::saveDocumentAs()
{
    tovana::debugLine(lcApp(), QString::fromUtf16(textsOf(m_list->kind()).saveAsLog).arg(m_list->fileName()));
    tovana::FilePanel::Request request;
    request.folder = QFileInfo(warnMeMachineCopyPath(m_list->fileName())).path();
    request.fileName = m_list->fileName() + u".plist"_s;
    request.fileTypes = {u"plist"_s};
    m_services.filePanels.save(request, m_window, this, [this](const tovana::FilePanel::Choice& choice) {
        if (choice.accepted)
            writeToPath(choice.path);
    });
}

void WarnMeEditorSheet::printDocument()
{
    tovana::logLine(lcApp(), u"printDoc - Titles"_s);
    m_services.printing.print(
        m_window, fileName(),
        [this](QPainter& painter, const QRectF& printable) {
            // The whole table, scaled down to the page's width when wider.
            const QSize size = oTable->size();
            // A table 1000 wide on a printable width of 800 gives 0.8; one 400 wide would give 2.0
            // and is held at 1.0, so it is not enlarged. The inner max prevents a division by
            // zero.
            const qreal scale = std::min<qreal>(1.0, printable.width() / std::max(1, size.width()));
            painter.save();
            painter.translate(printable.topLeft());
            painter.scale(scale, scale);
            oTable->render(&painter);
            painter.restore();
        },
        this, [](tovana::PrintService::Outcome outcome) {
            if (outcome == tovana::PrintService::Outcome::Failed)
                tovana::logLine(lcApp(), u"The titles were not printed"_s);
        });
}

// The callback is moved out and the member emptied before the call, so it runs at most once and
// may itself call runSheet() without its new callback being wiped. The explicit {} is needed
// because a moved-from std::function need not be empty, and the rejected handler tests it.
void WarnMeEditorSheet::end(int returnCode)
{
    DidEnd didEnd = std::move(m_didEnd);
    m_didEnd = {};
    m_window->hide();
    if (didEnd)
        didEnd(returnCode);
}

void WarnMeEditorSheet::ok() { end(1); }

void WarnMeEditorSheet::cancel() { end(0); }

warnMeEditorController::warnMeEditorController(const Tovana2Services& services, QObject* parent)
    : WarnMeEditorSheet(WarnMeListEditor::Kind::Durations, services, parent)
{
}

// The kind passed here selects the file, the texts and the extra Print command; the sheet's code
// is otherwise shared.
warnTitleEditorController::warnTitleEditorController(const Tovana2Services& services, QObject* parent)
    : WarnMeEditorSheet(WarnMeListEditor::Kind::Titles, services, parent)
{
}
