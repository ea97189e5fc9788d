/*
 * Translates between the values in a to-do record and what the window shows or lets the user
 * choose. drawerContents() gathers a node's fields into one plain structure, turning stored values
 * into popup indexes through the item lists, while shownValue() gives the text of a single column.
 * The store functions go the other way and write a choice or address into the record. They change
 * only the record passed in, so saving the list is left to the caller. Dates are converted to the
 * default zone of the record's own file before they are formatted.
 */
#include "ToDoFields.h"

#include "ToDoLog.h"
#include "TovanaNodeData.h"
#include "TreeNode.h"

#include "time/Clock.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ToDoFields {

const QList<PopupItem>& priorityItems()
{
    // Each tag falls in the band that priorityIndex() maps back to the same item: 5 gives index 2,
    // "Medium", and 9 gives index 3, "High". A changed tag has to stay within its band.
    static const QList<PopupItem> items = {{u"None"_s, 0}, {u"Low"_s, 1}, {u"Medium"_s, 5}, {u"High"_s, 9}};
    return items;
}

const QList<PopupItem>& sequenceItems()
{
    static const QList<PopupItem> items = [] {
        QList<PopupItem> made;
        for (int i = 0; i < 10; ++i)
            made.append({QString::number(i), i});
        return made;
    }();
    return items;
}

const QList<PopupItem>& statusItems()
{
    // The order matters: notDoneStatusItem and completedStatusItem are indexes into this list. The
    // titles must also be spelt as capitalised() returns them, or indexOfTitle() will not find a
    // stored value.
    static const QList<PopupItem> items = {
        {u"In-process"_s, 0}, {u"Needs-action"_s, 1}, {u"Completed"_s, 2}, {u"Cancelled"_s, 3}};
    return items;
}

const QList<PopupItem>& classItems()
{
    static const QList<PopupItem> items = {{u"Public"_s, 0}, {u"Private"_s, 1}, {u"Confidential"_s, 2}};
    return items;
}

// Only white space starts a new word, so a hyphen does not: "IN-PROCESS" becomes "In-process",
// which is the popup's title, and "ON HOLD" would become "On Hold".
QString capitalised(const QString& value)
{
    QString out = value.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            c = c.toUpper();
        wordStart = false;
    }
    return out;
}

// The comparison is exact, including case, so stored values go through capitalised() first.
int indexOfTitle(const QList<PopupItem>& items, const QString& title)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].title == title)
            return int(i);
    return -1;
}

int priorityIndex(int priority)
{
    if (priority <= 0)
        return 0;
    if (priority <= 2)
        return 1;
    if (priority <= 6)
        return 2;
    return 3;
}

// These bands differ from those of priorityIndex(): a priority of 7 is "High" in the drawer but
// green here, and 3 is "Medium" but blue.
QColor nameColour(int priority)
{
    if (priority >= 8)
        return Qt::red;
    if (priority >= 4)
        return QColor(0, 128, 0);
    if (priority >= 1)
        return Qt::blue;
    return Qt::black;
}

QString dateText(const QDateTime& instant, const ToDoItemRecord& record)
{
    if (!instant.isValid())
        return {};
    const QDateTime local = instant.toTimeZone(record.zones()->defaultZone());
    // The offset is the one in force at that instant, so summer time is included. The sign is
    // taken from the whole number of minutes, because dividing by 60 would lose it for -30. An
    // offset of -330 minutes gives "-0530".
    const int offset = local.offsetFromUtc() / 60;
    const QString zone = (offset < 0 ? u"-"_s : u"+"_s) + u"%1%2"_s.arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                                                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return local.toString(u"yyyy-MM-dd HH:mm:ss "_s) + zone;
}

QString completedText(const ToDoItemRecord& record)
{
    const QDateTime completed = record.date(u"COMPLETED");
    if (!completed.isValid())
        return {};
    return completed.toTimeZone(record.zones()->defaultZone()).toString(u"yy-MM-dd HH:mm"_s);
}

QString shownAddress(const ToDoItemRecord& record)
{
    return record.address();
}

QString shownValue(const ToDoItemRecord& record, const QString& key)
{
    if (!record.contains(key))
        return key == u"STATUS"_s ? statusItems().at(notDoneStatusItem).title : QString();
    // The contains() test above has already dealt with a missing key, so property() is used here
    // only for one that is present.
    if (key == u"PRIORITY"_s || key == u"SEQUENCE"_s || key == u"DURATION"_s || key == u"STATUS"_s)
        return record.property(key)->value;
    if (key == u"URL"_s)
        return shownAddress(record);
    if (key == u"COMPLETED"_s)
        return completedText(record);
    if (key == u"DUE"_s || key == u"DTSTART"_s || key == u"DTEND"_s)
        return dateText(record.date(key), record);
    return u"%1:%2"_s.arg(key, record.value(key));
}

bool storeAddress(ToDoItemRecord& record, const QString& text)
{
    if (text.isEmpty()) {
        record.remove(u"URL");
        return false;
    }
    record.setValue(u"URL"_s, u"VALUE=URI"_s, text);
    return true;
}

void storeDroppedAddress(ToDoItemRecord& record, const QString& text)
{
    record.setValue(u"URL"_s, u"VALUE=URI"_s, text.startsWith(u'/') ? u"file://localhost"_s + text : text);
}

AddressToOpen addressToOpen(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A plain path is caught before the URL parsing, as it has no scheme and would be refused at
    // the end.
    if (trimmed.startsWith(u'/'))
        return {AddressToOpen::Kind::File, {}, QDir::cleanPath(trimmed)};
    const QUrl address(trimmed, QUrl::TolerantMode);
    if (!address.isValid())
        return {};
    const QString scheme = address.scheme().toLower();
    if (scheme == u"file"_s) {
        // "file://localhost/path" as dropped files are stored, or "file:///path".
        const QString host = address.host().toLower();
        if (!host.isEmpty() && host != u"localhost"_s)
            return {};
        return {AddressToOpen::Kind::File, {}, QDir::cleanPath(address.path())};
    }
    // Only the listed schemes pass. Text without one, such as "example.com", is refused as well.
    if (scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s)
        return {AddressToOpen::Kind::Web, address, {}};
    return {};
}

bool storeStatus(ToDoItemRecord& record, const QString& title, const tovana::Clock& clock)
{
    record.setText(u"STATUS"_s, title);
    const bool done = title.toUpper() == u"COMPLETED"_s;
    // Passing no date clears an earlier completion when the status changes to something else.
    // Choosing "Completed" again replaces the old time with the present one.
    record.setCompleted(done ? std::optional<QDateTime>(clock.now()) : std::nullopt);
    return done;
}

DrawerContents drawerContents(const TreeNode* node)
{
    const TovanaNodeData* data = toDoData(node);
    DrawerContents shown;
    if (!data)
        return shown;
    if (data->isGroup()) {
        shown.kind = DrawerContents::Kind::Group;
        shown.summary = data->name();
        if (data->details())
            shown.notes = data->details()->text(u"X-WR-CALDESC");
        return shown;
    }
    shown.kind = DrawerContents::Kind::Item;
    shown.summary = data->name();
    // An item without a record still shows its name; its popups keep the index -1 and so select
    // nothing.
    if (!data->details())
        return shown;
    const ToDoItemRecord& record = *data->details();
    shown.notes = record.text(u"DESCRIPTION");
    if (record.contains(u"URL")) {
        shown.launchEnabled = true;
        shown.address = shownAddress(record);
    }
    shown.priority = priorityIndex(record.integer(u"PRIORITY", 0));
    // A missing "SEQUENCE" shows as 1, not 0. A value such as 12 has no popup item, so it is
    // logged and select() leaves the popup alone.
    const int sequence = record.integer(u"SEQUENCE", 1);
    if (sequence >= 0 && sequence < sequenceItems().size()) {
        shown.sequence = sequence;
    } else {
        tovana::logLine(lcToDo(), u"oSequence  %1 of %2"_s.arg(sequence).arg(sequenceItems().size()));
        shown.sequence = keepSelection;
    }
    shown.status = record.contains(u"STATUS") ? indexOfTitle(statusItems(), capitalised(record.text(u"STATUS")))
                                              : notDoneStatusItem;
    if (record.contains(u"DUE"))
        shown.dueDate = u"Due: %1"_s.arg(dateText(record.date(u"DUE"), record));
    shown.classIndex = record.contains(u"CLASS") ? indexOfTitle(classItems(), capitalised(record.text(u"CLASS"))) : -1;
    // This comes last because a completion date outranks the fields above: an item with
    // "NEEDS-ACTION", a due date and "COMPLETED" shows as "Completed" with its completion date in
    // place of the due date.
    if (record.contains(u"COMPLETED")) {
        shown.status = completedStatusItem;
        shown.dueDate = u"Completed: %1"_s.arg(dateText(record.date(u"COMPLETED"), record));
    }
    return shown;
}

} // namespace ToDoFields
