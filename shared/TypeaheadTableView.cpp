/*
 * Collects typed text into one growing search string and hands the whole string to the delegate
 * after each addition. Every addition also sets a new deadline, and when that passes the string
 * and the display label are emptied, so a pause separates two searches. Both keyboardSearch and
 * direct callers go through insertText.
 */
#include "TypeaheadTableView.h"

#include "TypeaheadDelegate.h"

#include "input/KeyRepeatSettings.h"
#include "time/Clock.h"
#include "time/Timer.h"

#include <QItemSelectionModel>
#include <QLabel>

#include <algorithm>

using namespace std::chrono_literals;

TypeaheadTableView::TypeaheadTableView(const TableServices& services, QWidget* parent)
    : QTableView(parent), m_services(services)
{
    // Typing searches; editing starts with a double click or the edit key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

TypeaheadTableView::~TypeaheadTableView() = default;

void TypeaheadTableView::setTypeaheadDisplay(QLabel* display) { m_display = display; }

QLabel* TypeaheadTableView::typeaheadDisplay() const { return m_display; }

std::chrono::milliseconds TypeaheadTableView::clearDelay(std::optional<std::chrono::milliseconds> repeatDelay)
{
    constexpr std::chrono::milliseconds tick{15};
    constexpr long long defaultTicks = 35;
    // Adding half a tick rounds to the nearest one: 500 ms gives (500 + 7) / 15 = 33 ticks, hence
    // 1100 ms below, while 7 ms or less gives 0 and takes the default.
    long long ticks = repeatDelay ? (repeatDelay->count() + tick.count() / 2) / tick.count() : 0;
    if (ticks <= 0)
        ticks = defaultTicks;
    // Thirty ticks to the second.
    const std::chrono::milliseconds delay((ticks * 1000 + 15) / 30);
    return std::min(delay, std::chrono::milliseconds(2s));
}

void TypeaheadTableView::keyboardSearch(const QString& search) { insertText(search); }

void TypeaheadTableView::insertText(const QString& text)
{
    if (!m_delegate)
        return;
    const std::chrono::milliseconds delay = clearDelay(m_services.keyRepeat.initialDelay());
    m_stringToFind += text;
    // Replacing the pointer destroys the previous timer, so an older deadline cannot cut the new
    // text short.
    m_clearing = std::make_unique<tovana::Timer>(m_services.clock, m_services.clock.now().addMSecs(delay.count()));
    connect(m_clearing.get(), &tovana::Timer::fired, this, &TypeaheadTableView::clearAccumulatingTypeahead);
    // The delegate receives the table and may clear the typed text; the copy keeps its argument
    // and the label text intact.
    const QString typed = m_stringToFind;
    m_delegate->typeAheadString(typed, *this);
    if (m_display)
        m_display->setText(typed);
}

void TypeaheadTableView::clearAccumulatingTypeahead()
{
    m_stringToFind.clear();
    if (m_display)
        m_display->clear();
}

QList<int> TypeaheadTableView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no row order.
    std::sort(rows.begin(), rows.end());
    return rows;
}
