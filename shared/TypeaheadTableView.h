#pragma once

#include "TableServices.h"

#include <QPointer>
#include <QTableView>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class TypeaheadDelegate;

namespace tovana {
class Timer;
} // namespace tovana

// A table that searches as the user types: each typed text is added to the
// text typed so far, which goes to the table's delegate and shows in the
// display label (when there is one). After a pause as long as the clear
// delay below, with no further key, the typed text starts afresh. Keys that
// type no text keep their usual meaning; cells are edited by a double click
// or the edit key, never by typing.
//
// Main thread only.
class TypeaheadTableView : public QTableView {
    Q_OBJECT

public:
    TypeaheadTableView(const TableServices& services, QWidget* parent = nullptr);
    ~TypeaheadTableView() override;

    // Not owned; nullptr drops what is typed. Must outlive the table or be
    // taken off it first.
    void setTypeaheadDelegate(TypeaheadDelegate* delegate) { m_delegate = delegate; }
    TypeaheadDelegate* typeaheadDelegate() const { return m_delegate; }

    // The label that shows the text typed so far; may be none.
    void setTypeaheadDisplay(QLabel* display);
    QLabel* typeaheadDisplay() const;

    // Adds text to the text typed so far (without a delegate it is dropped),
    // starts the pause afresh, hands the whole text to the delegate and
    // shows it.
    void insertText(const QString& text);
    // Empties the typed text and the display.
    void clearAccumulatingTypeahead();
    QString typedText() const { return m_stringToFind; }

    // How long the typed text waits for the next key: the desktop's repeat
    // delay counted in the keyboard's historic ticks of 15 ms (none or 0
    // ticks count as 35), thirty ticks a second, at most two seconds. A
    // 225 ms delay (15 ticks) waits 0.5 s; no delay 35/30 s.
    static std::chrono::milliseconds clearDelay(std::optional<std::chrono::milliseconds> repeatDelay);

    // The selected row numbers, in ascending order.
    QList<int> selectedRows() const;

    const TableServices& services() const { return m_services; }

protected:
    void keyboardSearch(const QString& search) override;

private:
    TableServices m_services;
    TypeaheadDelegate* m_delegate = nullptr;
    QPointer<QLabel> m_display;
    QString m_stringToFind;
    std::unique_ptr<tovana::Timer> m_clearing;
};
