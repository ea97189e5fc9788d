/*
 * Builds the stock portfolio window and turns button presses, cell edits, drags and deletions into
 * changes of the record list that the table model holds. A change goes into the model first and
 * then through save(), whose change notification leads back to ReloadPortofioNow() while m_loaded
 * is set. A row number kept across a save or a network answer may therefore be out of date, so
 * nameArrived() looks for the symbol again. m_loaded also tells a dropped portfolio from an empty
 * one.
 */
#include "TovanaStockController.h"

#include "StockOptionsPanel.h"
#include "StockPortfolioTable.h"
#include "StocksLog.h"

#include "DeletableTableView.h"
#include "HidingWindow.h"
#include "NetworkAddresses.h"
#include "TovanaNotifications.h"
#include "TovanaStockQuotes.h"
#include "TovanaStockTools.h"
#include "kelApplHelp.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "http/HttpClient.h"
#include "notify/DistributedNotificationCenter.h"
#include "settings/SettingsDomain.h"
#include "sound/SoundService.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using tovana::debugLine;
using tovana::logLine;

TovanaStockController::TovanaStockController(const StockEditorServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    m_quotes = new TovanaStockQuotes(
        {m_services.http, m_services.reachability, m_services.suite, m_services.notifications, m_services.clock},
        this);
    // The widgets and the model must exist before the observer is added, because its reload works
    // on both.
    buildWindow();
    // Every save, the editor's own and the clock's refreshes, is read back.
    m_services.notifications.addObserver(this, TovanaStockPortfolioChangeNotification,
                                         [this](const tovana::Notification&) {
                                             // A closed editor ignores saves; without this test a
                                             // refresh by the clock would fill the hidden table
                                             // again.
                                             if (m_loaded)
                                                 ReloadPortofioNow();
                                         });
}

TovanaStockController::~TovanaStockController()
{
    // Both calls cut paths back to this object: the notification callback captures it, and the
    // table belongs to m_window, which is destroyed only after this body.
    m_services.notifications.removeObserver(this);
    stockTable->setDataSource(nullptr);
}

void TovanaStockController::buildWindow()
{
    m_window = std::make_unique<HidingWindow>([this] { windowShouldClose(); });
    m_window->setObjectName(u"TovanaStocks"_s);
    m_window->setWindowTitle(m_services.bundle.localizedString(u"Stock Portfolio"_s));
    const auto text = [this](const QString& key) { return m_services.bundle.localizedString(key); };

    m_table = new StockPortfolioTable(this);
    stockTable = new DeletableTableView({m_services.clock, m_services.keyRepeat, m_services.sound}, m_window.get());
    // The model has to be set before the selectionModel() connection below, since setting a model
    // gives the view a new selection model.
    stockTable->setModel(m_table);
    stockTable->setDataSource(this);
    stockTable->setRowsReorderable(true);
    stockTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    stockTable->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                                | QAbstractItemView::DoubleClicked);
    stockTable->verticalHeader()->setDefaultSectionSize(20);
    QHeaderView* header = stockTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    const struct {
        const char* identifier;
        int width;
    } widths[] = {{"checked", 34}, {"1", 80}, {"10", 210}, {"2", 70}, {"3", 64},
                  {"7", 90},       {"8", 130}, {"11", 64}, {"12", 120}};
    for (const auto& w : widths)
        stockTable->setColumnWidth(StockPortfolioTable::columnOf(QString::fromUtf8(w.identifier)), w.width);
    header->setStretchLastSection(true);

    oSymbolText = new QLineEdit(m_window.get());
    oSymbolText->setPlaceholderText(text(u"Symbol"_s));
    addButton = new QPushButton(text(u"Add"_s), m_window.get());
    delButton = new QPushButton(text(u"Delete"_s), m_window.get());
    lookupButton = new QPushButton(text(u"Look Up…"_s), m_window.get());
    optionsButton = new QPushButton(text(u"Options…"_s), m_window.get());
    helpButton = new QPushButton(u"?"_s, m_window.get());
    helpButton->setFixedWidth(28);
    for (QPushButton* button : {delButton, lookupButton, optionsButton, helpButton})
        button->setAutoDefault(false);
    addButton->setDefault(true);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(text(u"Symbol:"_s), m_window.get()));
    controls->addWidget(oSymbolText);
    controls->addWidget(addButton);
    controls->addWidget(lookupButton);
    controls->addStretch(1);
    controls->addWidget(delButton);
    controls->addWidget(optionsButton);
    controls->addWidget(helpButton);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->addWidget(stockTable, 1);
    layout->addLayout(controls);
    m_window->resize(900, 420);

    m_options = new StockOptionsPanel(m_services, m_window.get());

    connect(addButton, &QPushButton::clicked, this, &TovanaStockController::AddStock);
    connect(oSymbolText, &QLineEdit::returnPressed, this, &TovanaStockController::AddStock);
    connect(delButton, &QPushButton::clicked, this, &TovanaStockController::DeleteStock);
    connect(lookupButton, &QPushButton::clicked, this, &TovanaStockController::LookupStock);
    connect(optionsButton, &QPushButton::clicked, this, &TovanaStockController::OptionsStock);
    connect(helpButton, &QPushButton::clicked, this, &TovanaStockController::ShowHelp);
    connect(m_table, &StockPortfolioTable::edited, this, &TovanaStockController::cellEdited);
    connect(stockTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TovanaStockController::tableViewSelectionDidChange);
    // A model reset clears the selection without a selectionChanged signal, so the Delete button
    // has to be brought up to date from here too.
    connect(m_table, &QAbstractItemModel::modelReset, this, &TovanaStockController::tableViewSelectionDidChange);
    // Code 0 is QDialog::Rejected: a cancelled sheet writes nothing to the settings.
    connect(m_options, &QDialog::finished, this, [this](int code) {
        if (code != 0)
            m_options->save(m_services.suite);
    });
    delButton->setEnabled(false);
}

QWidget* TovanaStockController::window() const { return m_window.get(); }

void TovanaStockController::orderFrontRegardless()
{
    // The attribute matters only while the window is being shown, so it is set just around show()
    // and a later ordinary show can activate the window.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    m_window->show();
    m_window->raise();
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

std::optional<QList<StockRecord>> TovanaStockController::getStockData() const
{
    // None means no portfolio is loaded; an empty list means one is loaded and has no stocks.
    if (!m_loaded)
        return std::nullopt;
    return m_table->records();
}

void TovanaStockController::setStockData(const std::optional<QList<StockRecord>>& records)
{
    m_loaded = records.has_value();
    m_table->setRecords(records.value_or(QList<StockRecord>()));
}

void TovanaStockController::ReloadPortofioNow()
{
    // The rows the user selected stay selected where they still exist.
    const QList<int> selected = stockTable->selectedRows();
    // The selection is put back by row number, not by symbol. With rows 1 and 4 selected and 3
    // stocks read, only row 1 is selected again.
    setStockData(TovanaStockTools::LoadStockProfolio(m_services.suite));
    for (const int row : selected)
        if (row < m_table->rowCount())
            stockTable->selectionModel()->select(m_table->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TovanaStockController::save()
{
    TovanaStockTools::TovanaSaveStockFile(m_table->records(), m_services.clock, m_services.notifications);
}

void TovanaStockController::tableViewSelectionDidChange()
{
    delButton->setEnabled(!stockTable->selectedRows().isEmpty());
}

bool TovanaStockController::getNameFromSymbol(const QString& symbol, NameHandler done)
{
    const StockQuery query = TovanaStockTools::BuildStockQuery(
        {{{StockKey::Symbol, symbol}, {StockKey::checked, true}}}, stockQuoteSite(m_services.suite), u"sn"_s);
    if (query.symbols.isEmpty())
        return false;
    return m_quotes->GetStockDataOnLine(query, this, [done = std::move(done)](const auto& rows) {
        if (!rows || rows->isEmpty()) {
            done(std::nullopt);
            return;
        }
        const QString name = stockText(rows->first(), u"2"_s).trimmed();
        // A blank name and the text N/A both count as no name, so neither is stored as a company
        // name.
        done(name.isEmpty() || name == u"N/A"_s ? std::nullopt : std::optional<QString>(name));
    });
}

void TovanaStockController::nameArrived(int row, const QString& symbol, const QString& name)
{
    const QList<StockRecord>& records = m_table->records();
    // The table may have been read again meanwhile: the row is a hint only.
    QList<int> order;
    // The search runs from the hinted row to the end, then from the row above it back to the top:
    // row 2 of 5 gives 2, 3, 4, 1, 0. A hint past the end, say row 6 of 4, gives 3, 2, 1, 0.
    for (int i = std::clamp(row, 0, int(records.size())); i < records.size(); ++i)
        order << i;
    for (int i = std::min(row, int(records.size())) - 1; i >= 0; --i)
        order << i;
    for (const int i : order) {
        const StockRecord& record = records.at(i);
        // A name already present is not overwritten. With the same symbol listed twice, one answer
        // fills only the first nameless row in the search order.
        if (stockText(record, StockKey::Symbol) != symbol || record.contains(StockKey::CompanyName))
            continue;
        StockRecord named = record;
        named.insert(StockKey::CompanyName, name);
        m_table->updateRecord(i, named);
        save();
        return;
    }
    debugLine(lcStocks(), u"The name of %1 came back for no stock left without one"_s.arg(symbol));
}

void TovanaStockController::cellEdited(int row, const QString& key)
{
    // The copy is taken before save(), because a reload set off by the save replaces the model's
    // list. value() gives an empty record for a row out of range.
    const StockRecord record = m_table->records().value(row);
    save();
    if (key != StockKey::Symbol || record.contains(StockKey::CompanyName))
        return;
    const QString symbol = stockText(record, StockKey::Symbol);
    getNameFromSymbol(symbol, [this, row, symbol](const std::optional<QString>& name) {
        if (name)
            nameArrived(row, symbol, *name);
    });
}

void TovanaStockController::AddStock()
{
    const QString symbol = oSymbolText->text();
    if (symbol.trimmed().isEmpty()) {
        m_services.sound.systemBeep();
        return;
    }
    if (!m_loaded)
        setStockData(QList<StockRecord>());
    QList<StockRecord> records = m_table->records();
    records.append({{StockKey::Symbol, symbol}, {StockKey::checked, true}});
    m_table->setRecords(records);
    const int last = int(records.size()) - 1;
    // Selecting before save() lets a reload set off by the save find the new row selected and
    // select it again.
    stockTable->moveSelectionTo(last);
    save();
    const bool asked = getNameFromSymbol(symbol, [this, last, symbol](const std::optional<QString>& name) {
        if (name)
            nameArrived(last, symbol, *name);
        else
            logLine(lcStocks(), u"No company name came back for %1"_s.arg(symbol));
    });
    if (!asked)
        logLine(lcStocks(), u"%1 is added without a company name: a look-up is still running"_s.arg(symbol));
    tableViewSelectionDidChange();
}

void TovanaStockController::DeleteStock()
{
    // An unloaded or empty table has no selection, so in that case the press only reads the
    // portfolio and deletes nothing.
    if (!m_loaded || m_table->rowCount() == 0)
        ReloadPortofioNow();
    if (!stockTable->selectedRows().isEmpty())
        deleteSelectedRowsInTableView(*stockTable);
    tableViewSelectionDidChange();
}

void TovanaStockController::deleteSelectedRowsInTableView(DeletableTableView& table)
{
    const QList<int> selected = table.selectedRows();
    if (selected.isEmpty())
        return;
    const int first = selected.constFirst();
    QList<StockRecord> kept;
    const QList<StockRecord>& records = m_table->records();
    for (int i = 0; i < records.size(); ++i)
        if (!selected.contains(i))
            kept.append(records.at(i));
    table.clearSelection();
    m_table->setRecords(kept);
    // The selection moves to the first deleted place, or to the last stock left: deleting rows 1
    // and 3 of 5 selects row 1, deleting row 4 of 5 selects row 3, and deleting all gives -1 and
    // selects none.
    const int next = std::min(first, int(kept.size()) - 1);
    if (next >= 0)
        table.moveSelectionTo(next);
    // The Delete key comes here as the button does: either way the deletion
    // is saved, or the next read of the file would bring the stocks back.
    save();
}

// The row goes before row number to, where the number of rows means the end. The places just
// before and just after the row itself would move nothing and are refused.
void TovanaStockController::moveRowInTableView(DeletableTableView& table, int from, int to)
{
    QList<StockRecord> records = m_table->records();
    // The table checked the drop against the rows it showed; a drag that
    // began before the portfolio was read again may name a row that is gone.
    if (from < 0 || from >= records.size() || to < 0 || to > records.size() || to == from || to == from + 1) {
        logLine(lcStocks(), u"A dragged stock %1 cannot go before row %2 of %3; refused"_s.arg(from).arg(to).arg(
                                records.size()));
        return;
    }
    // Inserting first pushes the old copy down by one when the row moves up. In A B C D, from 3 to
    // 1 gives A D B C D, and index 4 is removed; from 0 to 3 gives A B C A D, and index 0 is
    // removed. In the second case the row ends at to - 1, which the selection below follows.
    records.insert(to, records.at(from));
    records.removeAt(from > to ? from + 1 : from);
    m_table->setRecords(records);
    table.moveSelectionTo(from > to ? to : to - 1);
    save();
}

void TovanaStockController::LookupStock()
{
    const QString page = stockQuotePageSite(m_services.suite);
    QString site = tovana::HttpClient::addressFromText(page).toString(QUrl::FullyEncoded);
    // Trailing slashes go, because the path added below begins with its own.
    while (site.endsWith(u'/'))
        site.chop(1);
    const QUrl address(site + u"/l?s="_s + TovanaStockTools::kelEscapeURL(oSymbolText->text()) + u"&t=S&m="_s,
                       QUrl::StrictMode);
    if (const tovana::Status opened = m_services.desktop.openAddress(address); !opened)
        logLine(lcStocks(), u"The symbol look-up %1 does not open: %2"_s.arg(address.toString(), opened.error()));
}

void TovanaStockController::OptionsStock()
{
    // Loading before each opening replaces what a cancelled sheet left behind. open() returns at
    // once; the result arrives through the finished connection made in buildWindow().
    m_options->load(m_services.suite);
    m_options->open();
}

void TovanaStockController::ShowHelp()
{
    kelApplHelp(m_services.bundle, m_services.desktop, m_services.sound).ShowHelpPage(u"TovanaStock.html"_s);
}

void TovanaStockController::windowShouldClose()
{
    m_window->hide();
    // Edits were saved as they were made, so dropping the records loses none. A company name that
    // arrives after this finds no row and saves nothing, so it cannot write the emptied list to
    // the file.
    setStockData(std::nullopt);
}
