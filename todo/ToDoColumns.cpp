/*
 * Keeps one fixed table of the outline's columns and works out from it which ones to show and in
 * what order. arrange() combines the option flags with the columns now on show, looking each up
 * through find(). Sort codes and menu tags are mapped apart from the table, so a new column needs
 * an entry there too.
 */
#include "ToDoColumns.h"

#include "ToDoPrefs.h"
#include "TovanaNodeData.h"

using namespace Qt::StringLiterals;

const QList<ToDoColumn>& ToDoColumn::all()
{
    using enum ToDoColumn::Cell;
    // Built on the first call and never changed, so the pointers find() hands out stay valid.
    static const QList<ToDoColumn> columns = {
        {name, 0, u"Items"_s, Text, 65, 1200, 295, true},
        // A check box, ticked through its own click rather than an editor.
        {done, ToDoFlags::doneColumn, u" "_s, DoneBox, 16, 20, 18, false},
        {priority, ToDoFlags::priorityColumn, u"Priority"_s, Popup, 50, 65, 60, true},
        {url, ToDoFlags::urlColumn, u"URL"_s, Text, 50, 600, 185, true},
        {completed, ToDoFlags::completedColumn, u"Completed Date"_s, SmallText, 50, 130, 95, false},
        {status, ToDoFlags::statusColumn, u"Status"_s, SmallText, 50, 90, 85, false},
        {sequence, ToDoFlags::sequenceColumn, u"Sequence"_s, Popup, 50, 65, 60, true},
    };
    return columns;
}

const ToDoColumn* ToDoColumn::find(const QString& identifier)
{
    for (const ToDoColumn& column : all())
        if (column.identifier == identifier)
            return &column;
    return nullptr;
}

QStringList ToDoColumn::arrange(const QStringList& shown, int flags)
{
    // A bit of 0 counts as wanted, which keeps the name column whatever the flags are.
    const auto wanted = [flags](const ToDoColumn& column) { return column.bit == 0 || (flags & column.bit); };
    QStringList columns;
    // Columns on show keep their order, while unknown and repeated identifiers drop out. With the
    // URL and priority bits set, URL, NameColumn becomes URL, NameColumn, PRIORITY.
    for (const QString& identifier : shown)
        if (const ToDoColumn* column = find(identifier); column && wanted(*column) && !columns.contains(identifier))
            columns << identifier;
    for (const ToDoColumn& column : all())
        if (wanted(column) && !columns.contains(column.identifier))
            columns << column.identifier;
    if (columns.removeOne(done))
        columns.prepend(done);
    return columns;
}

int ToDoColumn::sortCodeForColumn(const QString& identifier)
{
    if (identifier == status)
        return ToDoSort::Status;
    if (identifier == done)
        return ToDoSort::Done;
    if (identifier == completed)
        return ToDoSort::CompletionDate;
    if (identifier == sequence)
        return ToDoSort::Sequence;
    if (identifier == priority)
        return ToDoSort::Priority;
    if (identifier == url)
        return ToDoSort::Address;
    return ToDoSort::Name;
}

std::optional<int> ToDoColumn::bitForMenuTag(int tag)
{
    switch (tag) {
    case 7: return ToDoFlags::sequenceColumn;
    case 8: return ToDoFlags::priorityColumn;
    case 9: return ToDoFlags::doneColumn;
    case 10: return ToDoFlags::urlColumn;
    case 11: return ToDoFlags::completedColumn;
    case 12: return ToDoFlags::statusColumn;
    // No value rather than 0, since 0 in the table means a column that is always shown.
    default: return std::nullopt;
    }
}
