#pragma once

#include "StockEditorServices.h"
#include "StockRecord.h"
#include "TableDataSource.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DeletableTableView;
class QLineEdit;
class QPushButton;
class QWidget;
class StockOptionsPanel;
class StockPortfolioTable;
class TovanaStockQuotes;

// The stock portfolio editor, one per application, made with its window on
// first use; the window is only ever hidden. The user adds a stock by its
// symbol (its company name is looked up from the quote service), deletes
// the selected ones, reorders them by dragging, switches their quoting on
// and off and edits their values in place; every change is saved to the
// portfolio file at once (TovanaStockTools), which announces it to the clock.
// The editor reads the file again whenever anyone saves it.
//
// Company names arrive later: the window never waits for the network. A
// stock is added, or its new symbol stored, and saved at once; when a name
// comes back for a stock that still has that symbol and no name, it is
// filled in and saved again. One look-up runs at a time, bounded by a
// time-out; a stock added while one runs goes without a name.
//
// The options sheet (OptionsStock) edits how the clock menu shows the stocks.
//
// Main thread only; the services must outlive it.
class TovanaStockController : public QObject, public TableDataSource {
    Q_OBJECT

public:
    using NameHandler = std::function<void(const std::optional<QString>& name)>;

    explicit TovanaStockController(const StockEditorServices& services, QObject* parent = nullptr);
    ~TovanaStockController() override;

    QWidget* window() const;
    // Brings the window to the front, whichever application is active,
    // without giving it the keyboard.
    void orderFrontRegardless();

    // Reads the portfolio afresh into the table.
    void ReloadPortofioNow();
    void AddStock();
    void DeleteStock();
    // Opens the quote service's symbol-lookup page for the typed text.
    void LookupStock();
    void OptionsStock();
    void ShowHelp();
    // Hides the window and drops the portfolio.
    void windowShouldClose();

    // Asks the quote service for the company name of symbol; done gets it
    // later, or none (no network, no such symbol, an error page, another
    // look-up running). False when none could start (done is not called).
    bool getNameFromSymbol(const QString& symbol, NameHandler done);

    void deleteSelectedRowsInTableView(DeletableTableView& table) override;
    void moveRowInTableView(DeletableTableView& table, int from, int to) override;

    // The portfolio as the table shows it; none while the window is closed.
    std::optional<QList<StockRecord>> getStockData() const;
    void setStockData(const std::optional<QList<StockRecord>>& records);
    StockOptionsPanel* optionsPanel() const { return m_options; }
    StockPortfolioTable& table() const { return *m_table; }

    QLineEdit* oSymbolText;
    DeletableTableView* stockTable;
    QPushButton* addButton;
    QPushButton* delButton;
    QPushButton* lookupButton;
    QPushButton* optionsButton;
    QPushButton* helpButton;

private:
    void buildWindow();
    void cellEdited(int row, const QString& key);
    void save();
    void tableViewSelectionDidChange();
    // Fills in name for the first stock from row on (or before it) whose
    // symbol is symbol and that has no name yet, and saves.
    void nameArrived(int row, const QString& symbol, const QString& name);

    StockEditorServices m_services;
    std::unique_ptr<QWidget> m_window;
    StockPortfolioTable* m_table = nullptr;
    StockOptionsPanel* m_options = nullptr;
    TovanaStockQuotes* m_quotes = nullptr;
    bool m_loaded = false;
};
